#pragma once
// Turns the page's events into input events and the app's lifecycle, as the
// desktop's event pump does with SDL's: mouse, touch and keys become input
// events in pixels with y up from the bottom; the page hidden (another tab, the
// phone locked) pauses the app and shown again resumes it; a resized window or a
// turned phone resizes the canvas and the screen; a lost WebGL context pauses the
// app until the browser gives one back, and then starts the page again. The
// browser calls these between frames, so nothing needs polling.

#include <functional>

namespace engine {

class Engine;
class InputModule;
class Screen;
class WebCanvas;

class WebEvents {
 public:
  // `input`, `engine` and `screen` may be null; all outlive this.
  WebEvents(WebCanvas& canvas, InputModule* input, Engine* engine, Screen* screen);
  ~WebEvents();
  WebEvents(const WebEvents&) = delete;
  WebEvents& operator=(const WebEvents&) = delete;

  // Called on the first touch or click: browsers start sound only from one.
  void onFirstGesture(std::function<void()> f) { onFirstGesture_ = std::move(f); }

  bool paused() const { return paused_; }
  // The canvas's size may have changed without an event (a phone's toolbar
  // sliding away): checks it, once a frame.
  void CheckSize();

  // For the callbacks, which are plain functions.
  struct Access;

 private:
  void SetPaused(bool paused);
  void Gesture();

  WebCanvas& canvas_;
  InputModule* input_;
  Engine* engine_;
  Screen* screen_;
  bool paused_ = false;
  bool gestured_ = false;
  bool contextLost_ = false;
  long primaryTouch_ = -1;  // the touch that also moves the pointer, -1 when none
  std::function<void()> onFirstGesture_;
};

}  // namespace engine
