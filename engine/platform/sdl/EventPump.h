#pragma once
// Turns SDL's events into input events and the app's lifecycle: focus loss or
// minimising pauses the app, coming back resumes it, and the screen's size follows
// the window's drawable size.

namespace engine {

class Engine;
class InputModule;
class Screen;
class Window;

class EventPump {
 public:
  // `input` (input events), `engine` (pause and resume) and `screen` (the drawable
  // size, set at once) may be null; all outlive the pump.
  EventPump(Window& window, InputModule* input, Engine* engine, Screen* screen);

  // Handles everything that is pending. False once the player closed the window.
  bool Poll();

  bool paused() const { return paused_; }
  bool quitRequested() const { return quit_; }

 private:
  void SetPaused(bool paused);
  void Resized();

  Window& window_;
  InputModule* input_;
  Engine* engine_;
  Screen* screen_;
  bool paused_ = false;
  bool quit_ = false;
};

}  // namespace engine
