// The game's own level in a window at a phone's 720x1280: "LevelScene" with its UI,
// wired as the game runs it, drawn with the sun's shadow map and without it. Reports
// the time per frame (software GL under Xvfb is fine), draw calls, triangles and the
// heap allocations of a steady frame. Skips, saying why, when there is no display.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/DataPaths.h"
#include "app/GameModules.h"
#include "bench/render/BenchWindow.h"
#include "bench/support/AllocationCounter.h"
#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/sdl/EventPump.h"
#include "game/GameComponents.h"
#include "game/core/User.h"
#include "sdk/support/EventFile.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A run of the game on the bench window, its files in a folder of its own.
class LevelRun {
 public:
  explicit LevelRun(engine::Window& window)
      : folder_(std::filesystem::temp_directory_path() / ("titans-level-bench-" + std::to_string(::getpid()))) {
    auto device = PrepareDataFolder(folder_.string());
    sdk::EventFolder(device->dataFolder());
    prefs_.Open(PreferencesPath(device->dataFolder()));
    User::Forget();
    RegisterGameComponents(registry_);
    engine_.AddModule(std::move(device));
    auto library = std::make_unique<engine::ContentLibrary>(TITANS_SOURCE_DIR "/content", registry_);
    engine::AddModelImporters(*library);
    engine::ContentLibrary& content = *library;
    engine_.factory(std::move(library));
    content.LoadLayers(engine_.layers());
    modules_ = std::make_unique<GameModules>(engine_, &window, content, prefs_, window.width(), window.height());
    events_ = std::make_unique<engine::EventPump>(window, &modules_->input(), &engine_, &modules_->screen());
    engine_.Boot("LevelScene");
  }
  ~LevelRun() {
    events_.reset();
    modules_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void Frame() {
    events_->Poll();
    engine_.Frame(kFrame);
    modules_->render().Present();
  }
  engine::RenderModule& render() { return modules_->render(); }

 private:
  std::filesystem::path folder_;
  engine::Preferences prefs_;
  engine::ComponentRegistry registry_;
  engine::Engine engine_;
  std::unique_ptr<GameModules> modules_;
  std::unique_ptr<engine::EventPump> events_;
};

void LevelSceneFrame(benchmark::State& state) {
  engine::Log::ConsoleEnabled(false);
  std::string why;
  engine::Window* window = bench::BenchWindow(why);
  if (!window) {
    bench::Skip(state, why);
    return;
  }
  LevelRun run(*window);
  // The level comes up with its UI scene; its own settings turn the shadows on.
  for (int i = 0; i < 120; ++i) run.Frame();
  run.render().settings().shadows = state.range(0) != 0;
  for (int i = 0; i < 30; ++i) run.Frame();
  state.counters["allocs/frame"] = bench::AllocationsPerIteration(state, [&] { run.Frame(); });
  state.counters["drawCalls"] = run.render().lastFrame().drawCalls;
  state.counters["triangles"] = static_cast<double>(run.render().lastFrame().triangles);
}
// A fixed count, so that repetitions agree on it whatever the machine's load.
BENCHMARK(LevelSceneFrame)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
