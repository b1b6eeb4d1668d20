// Loading the level as the game does: the engine put together as a headless run
// puts it, the content read from the game's own folder (parsed anew each time),
// "LevelScene" built with its layout placed, its navigation mesh built and its
// player on the start point, and the frames until the level's interface has loaded
// on top and play runs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameModules.h"
#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "game/GameComponents.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"

namespace {

// One run of the game, in the order of destruction it needs.
struct Run {
  engine::Preferences prefs;  // in memory: nothing of the run is kept
  engine::Engine engine;
  std::unique_ptr<GameModules> modules;
};

bool Playing() { return Game::HasInstance() && Game::Instance().state() == Game::GameState::Play; }

void BM_LoadLevelScene(benchmark::State& state) {
  engine::ComponentRegistry registry;
  RegisterGameComponents(registry);
  std::unique_ptr<Run> previous;
  for (auto _ : state) {
    // Tearing the last run down is not part of a load.
    state.PauseTiming();
    previous.reset();
    User::Forget();
    state.ResumeTiming();

    auto run = std::make_unique<Run>();
    auto library = std::make_unique<engine::ContentLibrary>(std::string(TITANS_SOURCE_DIR) + "/content", registry);
    engine::AddModelImporters(*library);
    engine::ContentLibrary& content = *library;
    run->engine.factory(std::move(library));
    content.LoadLayers(run->engine.layers());
    run->modules = std::make_unique<GameModules>(run->engine, nullptr, content, run->prefs, 1080, 1920);
    run->engine.Boot("LevelScene");
    // The level number picks the layout (a run started in this scene plays level 1).
    GameMain::CheckInstance();
    GameMain::Instance().currentLevel(static_cast<int>(state.range(0)));
    for (int frames = 0; !Playing() && frames < 10; ++frames) run->engine.Frame(1.0f / 60.0f);
    if (!Playing()) {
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
