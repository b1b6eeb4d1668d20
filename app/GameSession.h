#pragma once
// One run of the game, stepped a frame at a time: it sets up the data folder, the
// log, the trace, the preferences and the content, boots the first scene, and then
// runs one frame per call. The desktop calls Frame in a loop; the browser calls it
// from the page's animation frames, as a page must never block.

#include <memory>
#include <string>

#include "app/Options.h"

class Bot;
class FrameClock;
class LevelCounter;
class GameModules;
class PlatformWindow;
class ScriptCommands;
namespace engine {
class ComponentRegistry;
class ContentLibrary;
class Engine;
class Preferences;
}  // namespace engine

class GameSession {
 public:
  explicit GameSession(const Options& options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Everything up to the first scene's boot. False when the run cannot start:
  // what went wrong is said, and Finish gives the exit status.
  bool Start();
  // One frame. False once the run is over: its time, frames or script are done,
  // the window was closed, or a frame failed.
  bool Frame();
  // Says what the run failed to do and gives the exit status.
  int Finish();

  engine::Engine* engine() const { return engine_.get(); }
  // The saved preferences, once started.
  engine::Preferences* preferences() const { return prefs_.get(); }
  // Where the saved files are.
  const std::string& dataFolder() const { return dataFolder_; }

 private:
  bool StartOrThrow();
  void FrameOrThrow();

  struct TraceCloser {
    ~TraceCloser();
  };
  class TraceLogBridge;

  Options options_;
  int status_ = 0;
  bool over_ = false;
  bool quit_ = false;
  TraceCloser closeTrace_;
  std::unique_ptr<TraceLogBridge> traceLog_;
  std::string dataFolder_;
  std::unique_ptr<PlatformWindow> window_;
  std::unique_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::ComponentRegistry> registry_;
  std::unique_ptr<engine::Engine> engine_;
  engine::ContentLibrary* content_ = nullptr;
  std::unique_ptr<GameModules> modules_;
  std::unique_ptr<LevelCounter> levels_;  // the levels this run plays, for --levels
  std::unique_ptr<ScriptCommands> tester_;  // the script's wait, call and set lines
  std::unique_ptr<Bot> bot_;
  std::unique_ptr<FrameClock> frameClock_;
  long long frame_ = 0;
  double nextProbe_ = 0;
  bool screenshotTaken_ = false;
  bool soundOpened_ = false;
  double soundOpenSeconds_ = 0;  // spent opening the sound device, left out of frame times
};
