/*
 * Runs the game as an object stepped from outside: Start builds everything, a call to Frame runs
 * at most one frame, and Finish gives the exit status. Start and Frame turn exceptions into a
 * status and mark the session over, after which Frame does nothing. Later stages of the start
 * borrow from earlier ones, so the destructor takes the engine down only after its users. Window,
 * sound, bot, script and probes are optional, and a frame deals with them in a fixed order around
 * the engine's own step.
 */
#include "app/GameSession.h"

#include <chrono>
#include <iostream>
#include <vector>

#include "app/Bot.h"
#include "app/ContentCheckStamp.h"
#include "app/DataPaths.h"
#include "app/FrameClock.h"
#include "app/GameModules.h"
#include "app/LevelCounter.h"
#include "app/PlatformWindow.h"
#include "app/RunFiles.h"
#include "app/ScriptCommands.h"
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
#include "engine/render/GraphicsSettings.h"
#include "game/GameComponents.h"
#include "game/core/User.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/support/EventFile.h"

#ifndef TITANS_CONTENT_DIR
#define TITANS_CONTENT_DIR "content"
#endif

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What went wrong without stopping the run: writes that failed, script lines that
// missed. Each is said once at the end, and the run then exits non-zero.
std::vector<std::string> RunFailures(const Options& options, engine::InputModule& input,
                                     const ScriptCommands& commands) {
  std::vector<std::string> out;
  if (const engine::InputScript* script = input.script()) {
    out = script->failures();
    out.insert(out.end(), commands.failures().begin(), commands.failures().end());
    // A script still waiting when the run ends has not got through its lines, so the wait counts
    // as a failure.
    if (const std::string wait = script->pendingWait(); !wait.empty()) out.push_back(wait);
  }
  if (engine::InputRecorder* recorder = input.recorder()) {
    recorder->Finish();
    if (!recorder->ok()) out.push_back("writing the input recording " + options.recordPath + " failed");
  }
  if (!engine::Trace::ok()) out.push_back("writing the trace file " + options.tracePath + " failed");
  return out;
}

// Inside a catch: logs what stopped the run and gives its exit status (2 for a
// bad script line, 1 for anything else).
int StatusOfFailure() {
  // Rethrowing the exception being handled lets Start and Frame share one mapping from type to
  // status. With no exception in flight this statement would terminate the process.
  try {
    throw;
  } catch (const engine::InputScriptError& e) {
    engine::Log::Error(e.what());
    return 2;
  } catch (const engine::ContentError& e) {
    engine::Log::Error(e.what());
    return 1;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("titans stopped: ") + e.what());
    return 1;
  }
}

void WriteProbe(engine::Engine& engine, const engine::ComponentRegistry& registry) {
  engine::Trace::Write("probe", {{"state", engine::CollectProbe(engine, registry)}});
}

// The local ad network's settings: ads.json in the data folder, then --ads. With
// nobody at the screen its pages close themselves once they may.
bool ConfigureAds(const Options& options, const std::string& dataFolder) {
  sdk::AdNetwork& ads = sdk::AdNetwork::Agent();
  std::string error;
  if (!ads.LoadSettings(dataFolder + "/ads.json", error)) {
    std::cerr << "titans: " << error << '\n';
    return false;
  }
  sdk::AdNetworkSettings settings = ads.settings();
  // Replaces only the fill read from ads.json. The option must hold a name that ParseAdFill knows,
  // as its result is dereferenced here.
  if (!options.adFill.empty()) settings.fill = *sdk::ParseAdFill(options.adFill);
  if (options.headless) settings.autoClose = true;
  ads.Configure(settings);
  return true;
}

}  // namespace

GameSession::TraceCloser::~TraceCloser() { engine::Trace::Close(); }

// Mirrors every log line into the trace while the run lasts.
class GameSession::TraceLogBridge {
 public:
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

// The work is left to Start, so a failed start-up can be told by a return value and a status.
GameSession::GameSession(const Options& options) : options_(options) {}

GameSession::~GameSession() {
  // The events and the sound device reach into the engine's modules.
  if (window_) window_->Detach();
  // These were built on the engine or its modules, so they go before it. The window, preferences
  // and registry are not reset here: the engine's modules refer to them, and as members they last
  // until this body has ended.
  bot_.reset();
  tester_.reset();
  levels_.reset();
  modules_.reset();
  engine_.reset();
}

bool GameSession::Start() {
  try {
    if (StartOrThrow()) return true;
  } catch (const std::exception&) {
    status_ = StatusOfFailure();
  }
  // Frame then returns false at once, without touching members that a broken-off start left null.
  over_ = true;
  return false;
}

// Fails in two ways: by returning false with status_ set and the reason already on stderr, or by
// throwing, which Start logs and maps to a status. What was built before the failure stays for the
// destructor.
bool GameSession::StartOrThrow() {
  if (const std::string shared = SharedRunFile(options_); !shared.empty()) {
    std::cerr << "titans: " << shared << '\n';
    status_ = 2;
    return false;
  }
  if (!options_.tracePath.empty() && !engine::Trace::Open(options_.tracePath)) {
    std::cerr << "titans: cannot write the trace file " << options_.tracePath << '\n';
    status_ = 1;
    return false;
  }
  traceLog_ = std::make_unique<TraceLogBridge>();

  std::unique_ptr<engine::Device> device = PrepareDataFolder(options_.dataDir);
  // Kept apart from the device, which moves into the engine below, because the content check still
  // needs the folder after that.
  dataFolder_ = device->dataFolder();
  sdk::EventFolder(dataFolder_);
  engine::Log::OpenFile(LogPath(dataFolder_));
  if (!ConfigureAds(options_, dataFolder_)) {
    status_ = 1;
    return false;
  }

  registry_ = std::make_unique<engine::ComponentRegistry>();
  RegisterGameComponents(*registry_);
  const std::string contentDir = options_.contentDir.empty() ? TITANS_CONTENT_DIR : options_.contentDir;
  // Built ahead of the window, which needs the graphics settings stored in the content.
  auto library = std::make_unique<engine::ContentLibrary>(contentDir, *registry_);
  engine::AddModelImporters(*library);
  // The window's samples are chosen as it is made.
  const engine::GraphicsSettings graphics = engine::LoadGraphicsSettings(*library);
  if (!options_.headless) {
    try {
      window_ = PlatformWindow::Open(options_, graphics);
    } catch (const PlatformWindowError& e) {
      std::cerr << "titans: cannot open a window (" << e.what() << "); use --headless to run without one\n";
      status_ = 1;
      return false;
    }
  }

  prefs_ = std::make_unique<engine::Preferences>();
  prefs_->Open(PreferencesPath(dataFolder_));
  User::Forget();

  engine::EngineSettings settings;
  if (options_.seedGiven) settings.seed = options_.seed;
  engine_ = std::make_unique<engine::Engine>(settings);
  engine::Engine& engine = *engine_;
  engine.AddModule(std::move(device));
  // Ownership passes to the engine on the next line; content_ only borrows and must not be used
  // once engine_ is reset.
  content_ = library.get();
  engine.factory(std::move(library));
  engine::ContentLibrary& content = *content_;

  content.LoadLayers(engine.layers());
  modules_ = std::make_unique<GameModules>(engine, window_ ? &window_->surface() : nullptr, content, *prefs_,
                                           options_.width, options_.height);
  GameModules& modules = *modules_;
  if (window_) window_->Attach(engine, modules.input(), modules.screen());
  modules.ui().inspector()->open(options_.inspector);
  const RequiredContent required = GameRequiredContent();
  content.Require(required.scenes, required.templates);
  // The stamp takes in the files before the check, so an edit made while it runs is noticed next
  // time. Record is reached only when ValidateAll returns, so content that makes it throw is
  // checked again on the next start.
  if (const ContentCheckStamp checked(contentDir, dataFolder_); !checked.Passed()) {
    content.ValidateAll(engine);
    checked.Record();
  }
  if (!engine::ContentLibrary::IsContentName(options_.scene)) {
    throw engine::ContentError("--scene '" + options_.scene + "': a scene is named, not given as a path");
  }
  if (!content.HasScene(options_.scene)) {
    throw engine::ContentError(contentDir + "/scenes/" + options_.scene + ".json: no such scene");
  }
  engine.sceneLoaded.Subscribe([](const engine::Scene& scene, engine::LoadSceneMode mode) {
    engine::Trace::Write("scene_loaded", {{"scene", scene.name()}, {"mode", engine::LoadSceneModeName(mode)}});
  });
  levels_ = std::make_unique<LevelCounter>(engine, options_.levels);
  tester_ = std::make_unique<ScriptCommands>(engine, *registry_);
  if (!options_.scriptPath.empty()) {
    auto script = std::make_unique<engine::InputScript>(engine::InputScript::Load(options_.scriptPath));
    tester_->Check(*script);
    modules.input().script(std::move(script));
    ScriptCommands* tester = tester_.get();
    modules.input().conditionCheck([tester](const engine::ScriptAction& wait) { return tester->Holds(wait); });
  }
  if (!options_.recordPath.empty()) {
    auto recorder = std::make_unique<engine::InputRecorder>(options_.recordPath);
    if (!recorder->ok()) throw std::runtime_error("cannot write the input recording to " + options_.recordPath);
    modules.input().recorder(std::move(recorder));
  }
  if (options_.bot) {
    bot_ = std::make_unique<Bot>(modules.input(), *registry_, *BotMenus::ParseShopPolicy(options_.botShop),
                                 options_.botPanels);
  }
  modules.input().commandHandler([this](const engine::ScriptCommand& c) {
    switch (c.kind) {
      case engine::ScriptActionKind::Probe:
        WriteProbe(*engine_, *registry_);
        break;
      case engine::ScriptActionKind::Screenshot:
        modules_->render().RequestCapture(c.argument, 1);
        break;
      case engine::ScriptActionKind::Quit:
        quit_ = true;
        break;
      case engine::ScriptActionKind::Call:
      case engine::ScriptActionKind::Set:
        tester_->Run(c);
        break;
      default:
        break;
    }
  });
  engine.Boot(options_.scene);
  // The clock takes its first reading here, after Boot, so loading is not charged to the first
  // frame. The time it leaves out is a running total of two waits: captures and the opening of the
  // sound device.
  frameClock_ = std::make_unique<FrameClock>(window_ && !options_.fixedDtGiven ? 0.0 : options_.fixedDt, SteadySeconds,
                                             [this] { return modules_->render().captureSeconds() + soundOpenSeconds_; });
  nextProbe_ = options_.probeEvery ? *options_.probeEvery : 0.0;
  screenshotTaken_ = options_.screenshotPath.empty();
  return true;
}

// Returns whether the run goes on. An exception ends the session here and leaves its status for
// Finish.
bool GameSession::Frame() {
  if (over_) return false;
  try {
    FrameOrThrow();
  } catch (const std::exception&) {
    status_ = StatusOfFailure();
    over_ = true;
  }
  return !over_;
}

void GameSession::FrameOrThrow() {
  engine::Engine& engine = *engine_;
  GameModules& modules = *modules_;
  const double dt = frameClock_->Next();
  // A run that is done still renders the frames of captures asked for together,
  // one each, so a burst of screenshots right before the end loses none.
  const bool done = quit_ || levels_->done() || (options_.frames && frame_ >= *options_.frames) ||
                    (options_.seconds && engine.clock().realTime + dt * 0.5 > *options_.seconds);
  // With a limit of 3, frames 0, 1 and 2 run and the fourth call ends here, unless captures are
  // still pending.
  if (done && !modules.render().capturesPending()) {
    over_ = true;
    return;
  }
  // Waits for the second frame, so the first one has been presented before the opening can hold
  // things up.
  if (window_ && frame_ > 0 && !soundOpened_) {
    // The frame clock leaves the wait out.
    const double opening = SteadySeconds();
    window_->OpenSound(modules.audio());
    // This frame's step was taken already, so the wait falls into the next one: if 0.32 s pass and
    // 0.30 of them went on opening, Next() gives 0.02.
    soundOpenSeconds_ += SteadySeconds() - opening;
    soundOpened_ = true;
  }
  if (window_ && !window_->Poll()) {
    over_ = true;
    return;
  }
  if (!screenshotTaken_ && engine.clock().realTime + dt + 1e-9 >= options_.screenshotAt) {
    modules.render().RequestCapture(options_.screenshotPath, 1);
    screenshotTaken_ = true;
  }
  if (bot_) bot_->Act(engine, engine.clock().realTime);
  engine.Frame(static_cast<float>(dt));
  if (window_) modules.render().Present();
  if (options_.probeEvery && engine.clock().realTime + 1e-9 >= nextProbe_) {
    WriteProbe(engine, *registry_);
    // Adds the interval once per frame: when a first frame takes 0.35 s with probes every 0.1, the
    // next is due at 0.2 and later frames catch up one at a time.
    nextProbe_ += *options_.probeEvery;
  }
  ++frame_;
}

int GameSession::Finish() {
  over_ = true;
  // Skipped when a status is already set, so a script error's 2 is not replaced by 1, and when the
  // start stopped before the tester was made. A second call after failures logs nothing more.
  if (modules_ && tester_ && status_ == 0) {
    for (const std::string& failure : RunFailures(options_, modules_->input(), *tester_)) {
      engine::Log::Error("the run failed: " + failure);
      status_ = 1;
    }
  }
  return status_;
}
