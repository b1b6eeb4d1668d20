#pragma once
// Turns SDL's events into input events and the app's lifecycle: focus loss or
// minimising pauses the app, coming back resumes it, and a resized window reads
// its size again.

namespace engine {

class Engine;
class InputModule;
class Window;

class EventPump {
 public:
  // `input` (input events) and `engine` (pause and resume) may be null; all outlive the pump.
  EventPump(Window& window, InputModule* input, Engine* engine);

  // Handles everything that is pending. False once the player closed the window.
  bool Poll();

  bool paused() const { return paused_; }
  bool quitRequested() const { return quit_; }

 private:
  void SetPaused(bool paused);

  Window& window_;
  InputModule* input_;
  Engine* engine_;
  bool paused_ = false;
  bool quit_ = false;
};

}  // namespace engine
