// The browser's entry point. A page may never block, so the run is stepped from
// the browser's animation frames: first the saved data is fetched from the
// browser's storage (IndexedDB, mounted as the data folder), then the run starts,
// then one frame a call. Every write to the preferences, and the page being
// hidden or closed, flushes the data folder back to storage, so progress
// survives a reload and a closed tab.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/platform/Preferences.h"

namespace {

constexpr const char* kDataFolder = "/data";

EM_JS(void, MountSavedData, (const char* folder), {
  const path = UTF8ToString(folder);
  FS.mkdirTree(path);
  FS.mount(IDBFS, {}, path);
  Module.titansDataReady = false;
  FS.syncfs(true, function(error) {
    if (error) console.warn('titans: the saved data could not be read: ' + error);
    Module.titansDataReady = true;
  });
  // One flush at a time; a flush asked for meanwhile runs when it ends.
  Module.titansFlush = function() {
    if (Module.titansFlushing) {
      Module.titansFlushAgain = true;
      return;
    }
    Module.titansFlushing = true;
    FS.syncfs(false, function(error) {
      if (error) console.warn('titans: the saved data could not be written: ' + error);
      Module.titansFlushing = false;
      if (Module.titansFlushAgain) {
        Module.titansFlushAgain = false;
        Module.titansFlush();
      }
    });
  };
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) Module.titansFlush();
  });
  window.addEventListener('pagehide', function() { Module.titansFlush(); });
});

EM_JS(int, SavedDataReady, (), { return Module.titansDataReady ? 1 : 0; });
EM_JS(void, FlushSavedData, (), { Module.titansFlush(); });
EM_JS(void, SayStarted, (), {
  if (Module.titansStarted) Module.titansStarted();
});
EM_JS(void, SayStopped, (int status), {
  if (Module.titansStopped) Module.titansStopped(status);
});

enum class Phase { WaitingForData, Running, Over };

struct WebRun {
  Options options;
  Phase phase = Phase::WaitingForData;
  std::unique_ptr<GameSession> session;
};

void Stop(WebRun& run) {
  run.phase = Phase::Over;
  const int status = run.session ? run.session->Finish() : 2;
  FlushSavedData();
  emscripten_cancel_main_loop();
  SayStopped(status);
}

void Step(void* argument) {
  WebRun& run = *static_cast<WebRun*>(argument);
  switch (run.phase) {
    case Phase::WaitingForData:
      if (!SavedDataReady()) return;
      run.session = std::make_unique<GameSession>(run.options);
      if (!run.session->Start()) return Stop(run);
      if (engine::Preferences* prefs = run.session->preferences()) prefs->onWritten([] { FlushSavedData(); });
      run.phase = Phase::Running;
      if (!run.session->Frame()) return Stop(run);
      SayStarted();
      return;
    case Phase::Running:
      if (!run.session->Frame()) Stop(run);
      return;
    case Phase::Over:
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  static WebRun run;
  try {
    run.options = ParseOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "titans: " << e.what() << '\n';
    return 2;
  }
  if (run.options.dataDir.empty()) run.options.dataDir = kDataFolder;
  MountSavedData(run.options.dataDir.c_str());
  // 0: at the browser's display rate; false: main returns, and the page runs on.
  emscripten_set_main_loop_arg(Step, &run, 0, false);
  return 0;
}
