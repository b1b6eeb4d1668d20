#pragma once
// The game's window with its OpenGL ES 3.0 context (SDL2). It turns SDL's events
// into input events, reports pause and resume to the engine and keeps the
// device's screen size equal to the drawable size. Only windowed runs make one:
// nothing headless initialises SDL's video.

#include <stdexcept>
#include <string>

namespace engine {

class InputModule;

struct WindowSettings {
  std::string title = "Titans";
  int width = 720;  // window size in screen units; the drawable size may be larger on HiDPI screens
  int height = 1280;
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;
};

// No display, or no GL context of a usable version.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Window {
 public:
  // Throws WindowError. The GL context is current afterwards.
  explicit Window(const WindowSettings& settings = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles everything that is pending: input goes to `input` (may be null), focus
  // loss or minimising pauses the app (Engine::ApplicationPause(true)) and coming
  // back resumes it. False once the player closed the window.
  bool PollEvents(InputModule* input);
  void SwapBuffers();
  void MakeCurrent();

  // The drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  bool paused() const { return paused_; }
  bool quitRequested() const { return quit_; }
  // The context's GL_VERSION and GL_RENDERER strings.
  const std::string& glVersion() const { return glVersion_; }
  const std::string& glRenderer() const { return glRenderer_; }

 private:
  void UpdateSize();
  void SetPaused(bool paused);

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
  float pointScaleX_ = 1, pointScaleY_ = 1;  // drawable pixels per window unit
  bool paused_ = false;
  bool quit_ = false;
  std::string glVersion_;
  std::string glRenderer_;
};

}  // namespace engine
