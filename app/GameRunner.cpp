/*
 * Plays one whole run in a single call, from options to exit status. Set-up goes from the trace
 * and data folder through the window, preferences and content to the engine and its modules; later
 * stages borrow from earlier ones, so the order of the locals also keeps them alive long enough.
 * The loop then takes a step length, checks for the end, lets the bot act, runs the engine's frame
 * and writes probes. A first stop signal raises a flag that the loop reads between frames. Early
 * problems return at once, while later ones are thrown and turned into a status at the bottom.
 */
#include "app/GameRunner.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Bot.h"
#include "app/DataPaths.h"
#include "app/FrameClock.h"
#include "app/GameModules.h"
#include "app/LevelCounter.h"
#include "app/RunFiles.h"
#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/StateProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/sdl/EventPump.h"
#include "engine/platform/sdl/AudioDevice.h"
#include "engine/platform/sdl/Window.h"
#include "game/GameComponents.h"
#include "game/core/User.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/support/EventFile.h"

#ifndef TITANS_CONTENT_DIR
#define TITANS_CONTENT_DIR "content"
#endif

namespace {

// Written in a signal handler and read by the loop, hence this type: an ordinary variable may not
// be shared that way.
volatile std::sig_atomic_t g_stopRequested = 0;
constexpr unsigned kStopGraceSeconds = 3;
// SIGTERM and SIGINT end the run cleanly at the next frame. A run that does not get
// there (a start-up or a frame that does not end) still stops: at a second signal,
// or when the grace time is up.
void OnStopTimeout(int) { ::_exit(128 + SIGTERM); }
void OnSignal(int sig) {
  if (g_stopRequested) {
    // With the default action back, the raised signal ends the process instead of coming here
    // again.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_stopRequested = 1;
  // Set before the alarm starts, because an unhandled SIGALRM would end the process by itself;
  // this way a timeout exits with 143 (128 + 15), after SIGINT too.
  std::signal(SIGALRM, OnStopTimeout);
  ::alarm(kStopGraceSeconds);
}

// Mirrors every log line into the trace while the run lasts.
class TraceLogBridge {
 public:
  // The id is what the destructor hands back, so that no line is sent to the trace once the bridge
  // is gone.
  TraceLogBridge() {
    id_ = engine::Log::AddListener([](engine::LogLevel level, std::string_view text) {
      engine::Trace::Write("log", {{"level", engine::LogLevelName(level)}, {"text", std::string(text)}});
    });
  }
  ~TraceLogBridge() { engine::Log::RemoveListener(id_); }
  TraceLogBridge(const TraceLogBridge&) = delete;
  TraceLogBridge& operator=(const TraceLogBridge&) = delete;

 private:
  int id_;
};

struct TraceCloser {
  ~TraceCloser() { engine::Trace::Close(); }
};

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What went wrong without stopping the run: writes that failed, script lines that
// missed. Each is said once at the end, and the run then exits non-zero.
std::vector<std::string> RunFailures(const Options& options, engine::InputModule& input) {
  std::vector<std::string> out;
  if (const engine::InputScript* script = input.script()) out = script->failures();
  if (engine::InputRecorder* recorder = input.recorder()) {
    recorder->Finish();
    if (!recorder->ok()) out.push_back("writing the input recording " + options.recordPath + " failed");
  }
  if (!engine::Trace::ok()) out.push_back("writing the trace file " + options.tracePath + " failed");
  return out;
}

void WriteProbe(engine::Engine& engine, const engine::ComponentRegistry& registry) {
  engine::Trace::Write("probe", {{"state", engine::CollectProbe(engine, registry)}});
}

}  // namespace

// The local ad network's settings: ads.json in the data folder, then --ads. With
// nobody at the screen its pages close themselves once they may.
static int ConfigureAds(const Options& options, const std::string& dataFolder) {
  sdk::AdNetwork& ads = sdk::AdNetwork::Agent();
  std::string error;
  if (!ads.LoadSettings(dataFolder + "/ads.json", error)) {
    std::cerr << "titans: " << error << '\n';
    return 1;
  }
  sdk::AdNetworkSettings settings = ads.settings();
  if (!options.adFill.empty()) settings.fill = *sdk::ParseAdFill(options.adFill);
  if (options.headless) settings.autoClose = true;
  ads.Configure(settings);
  return 0;
}

int RunGame(const Options& options) {
  // Installed before any set-up, so a start-up that hangs is also cut off by the grace time.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (const std::string shared = SharedRunFile(options); !shared.empty()) {
    std::cerr << "titans: " << shared << '\n';
    return 2;
  }
  TraceCloser closeTrace;
  if (!options.tracePath.empty() && !engine::Trace::Open(options.tracePath)) {
    std::cerr << "titans: cannot write the trace file " << options.tracePath << '\n';
    return 1;
  }
  // Declared after the closer, so it is destroyed first and the trace is still open while lines
  // are mirrored. It also stands before PrepareDataFolder, whose warning thus reaches the trace.
  TraceLogBridge bridge;

  std::unique_ptr<engine::Device> device = PrepareDataFolder(options.dataDir);
  const std::string dataFolder = device->dataFolder();
  sdk::EventFolder(dataFolder);
  engine::Log::OpenFile(LogPath(dataFolder));
  if (const int status = ConfigureAds(options, dataFolder); status != 0) return status;

  std::unique_ptr<engine::Window> window;
  if (!options.headless) {
    try {
      engine::WindowSettings windowSettings;
      if (options.sizeGiven) {
        windowSettings.width = options.width;
        windowSettings.height = options.height;
      }
      window = std::make_unique<engine::Window>(windowSettings);
    } catch (const engine::WindowError& e) {
      std::cerr << "titans: cannot open a window (" << e.what() << "); use --headless to run without one\n";
      return 1;
    }
  }

  // Declared before the engine, as the window and registry are, so that it outlives the modules
  // that refer to it.
  engine::Preferences prefs;
  prefs.Open(PreferencesPath(dataFolder));
  User::Forget();

  engine::ComponentRegistry registry;
  RegisterGameComponents(registry);

  engine::EngineSettings settings;
  if (options.seedGiven) settings.seed = options.seed;
  engine::Engine engine(settings);
  // Added before GameModules is built, which looks up its shader cache folder through the engine's
  // device.
  engine.AddModule(std::move(device));
  const std::string contentDir = options.contentDir.empty() ? TITANS_CONTENT_DIR : options.contentDir;
  auto library = std::make_unique<engine::ContentLibrary>(contentDir, registry);
  engine::AddModelImporters(*library);
  // The reference stays good after the move below, which hands over the pointer and leaves the
  // library where it is.
  engine::ContentLibrary& content = *library;
  engine.factory(std::move(library));

  int status = 0;
  try {
    content.LoadLayers(engine.layers());
    GameModules modules(engine, window.get(), content, prefs, options.width, options.height);
    std::unique_ptr<engine::EventPump> events;
    if (window) events = std::make_unique<engine::EventPump>(*window, &modules.input(), &engine, &modules.screen());
    std::unique_ptr<engine::AudioDevice> sound;
    if (window) sound = std::make_unique<engine::AudioDevice>(modules.audio());
    modules.ui().inspector()->open(options.inspector);
    const RequiredContent required = GameRequiredContent();
    content.Require(required.scenes, required.templates);
    content.ValidateAll(engine);
    if (!engine::ContentLibrary::IsContentName(options.scene)) {
      throw engine::ContentError("--scene '" + options.scene + "': a scene is named, not given as a path");
    }
    if (!content.HasScene(options.scene)) {
      throw engine::ContentError(contentDir + "/scenes/" + options.scene + ".json: no such scene");
    }
    engine.sceneLoaded.Subscribe([](const engine::Scene& scene, engine::LoadSceneMode mode) {
      engine::Trace::Write("scene_loaded", {{"scene", scene.name()}, {"mode", engine::LoadSceneModeName(mode)}});
    });
    const LevelCounter levels(engine, options.levels);
    bool quit = false;
    if (!options.scriptPath.empty()) {
      modules.input().script(std::make_unique<engine::InputScript>(engine::InputScript::Load(options.scriptPath)));
    }
    if (!options.recordPath.empty()) {
      auto recorder = std::make_unique<engine::InputRecorder>(options.recordPath);
      if (!recorder->ok()) throw std::runtime_error("cannot write the input recording to " + options.recordPath);
      modules.input().recorder(std::move(recorder));
    }
    std::unique_ptr<Bot> bot;
    if (options.bot) {
      bot = std::make_unique<Bot>(modules.input(), registry, *BotMenus::ParseShopPolicy(options.botShop), options.botPanels);
    }
    modules.input().commandHandler([&](const engine::ScriptCommand& c) {
      switch (c.kind) {
        case engine::ScriptActionKind::Probe:
          WriteProbe(engine, registry);
          break;
        case engine::ScriptActionKind::Screenshot:
          modules.render().RequestCapture(c.argument, 1);
          break;
        case engine::ScriptActionKind::Quit:
          // The loop looks at this before its next frame; the current one is still finished.
          quit = true;
          break;
        default:
          break;
      }
    });
    // Comes after the subscription and the input set-up, so the first scene's load is traced and
    // the script, recorder and bot are there from the first frame.
    engine.Boot(options.scene);
    // A length of 0 selects the real clock, for a window without a given step; headless runs keep
    // fixedDt. Made after Boot, so loading the first scene does not count towards the first frame.
    FrameClock frameClock(window && !options.fixedDtGiven ? 0.0 : options.fixedDt, SteadySeconds,
                          [&modules] { return modules.render().captureSeconds(); });
    double nextProbe = options.probeEvery ? *options.probeEvery : 0.0;
    bool screenshotTaken = options.screenshotPath.empty();
    for (long long frame = 0;; ++frame) {
      if (g_stopRequested) {
        ::alarm(0);  // here in time: the run ends the ordinary way
        break;
      }
      const double dt = frameClock.Next();
      // A run that is done still renders the frames of captures asked for together,
      // one each, so a burst of screenshots right before the end loses none.
      const bool done = quit || levels.done() || (options.frames && frame >= *options.frames) ||
                        (options.seconds && engine.clock().realTime + dt * 0.5 > *options.seconds);
      // The time limit rounds to whole frames by its half step. With 1 second and steps of 0.25,
      // 0.75 + 0.125 is under the limit and a fourth frame runs, while 1.0 + 0.125 is over it and
      // the run ends.
      if (done && !modules.render().capturesPending()) break;
      if (events && !events->Poll()) break;
      // Looks ahead by dt, so the capture is asked for before the frame that reaches the wanted
      // time. At 0.75 with a step of 0.25, a shot set for 1.0 is taken by the coming frame; 1e-9
      // absorbs rounding in the sum.
      if (!screenshotTaken && engine.clock().realTime + dt + 1e-9 >= options.screenshotAt) {
        modules.render().RequestCapture(options.screenshotPath, 1);
        screenshotTaken = true;
      }
      if (bot) bot->Act(engine, engine.clock().realTime);
      engine.Frame(static_cast<float>(dt));
      if (window) modules.render().Present();
      if (options.probeEvery && engine.clock().realTime + 1e-9 >= nextProbe) {
        WriteProbe(engine, registry);
        // Steps from the planned time rather than the actual one, so late frames do not shift
        // later probes. A frame spanning several intervals writes one probe, and the next frames
        // catch up.
        nextProbe += *options.probeEvery;
      }
    }
    for (const std::string& failure : RunFailures(options, modules.input())) {
      engine::Log::Error("the run failed: " + failure);
      status = 1;
    }
  } catch (const engine::InputScriptError& e) {
    engine::Log::Error(e.what());
    // A faulty script gives 2, as run files that clash do; the other failures caught here give 1.
    status = 2;
  } catch (const engine::ContentError& e) {
    engine::Log::Error(e.what());
    status = 1;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("titans stopped: ") + e.what());
    status = 1;
  }
  return status;
}
