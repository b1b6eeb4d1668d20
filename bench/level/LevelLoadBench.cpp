// Loading the level as the game does: the engine put together as a headless run
// puts it, the content read from the game's own folder (parsed anew each time),
// "LevelScene" built with its layout placed, its navigation mesh built and its
// player on the start point, and the frames until the level's interface has loaded
// on top and play runs.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/level/LevelRun.h"
#include "engine/content/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "game/core/User.h"

namespace {

void BM_LoadLevelScene(benchmark::State& state) {
  engine::ComponentRegistry registry;
  RegisterGameComponents(registry);
  std::unique_ptr<bench::LevelRun> previous;
  for (auto _ : state) {
    // Tearing the last run down is not part of a load.
    state.PauseTiming();
    previous.reset();
    User::Forget();
    state.ResumeTiming();

    auto run = std::make_unique<bench::LevelRun>();
    if (!run->Load(registry, static_cast<int>(state.range(0)))) {
      state.SkipWithError("the level did not start");
      break;
    }
    previous = std::move(run);
  }
  previous.reset();  // after the timed loop
}

// Levels 1 to 3: one, two and three Titans.
BENCHMARK(BM_LoadLevelScene)->ArgName("level")->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
