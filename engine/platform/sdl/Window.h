#pragma once
// The game's window with its OpenGL ES 3.0 context (SDL2). Only windowed runs make
// one: nothing headless initialises SDL's video. EventPump reads its events.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/platform/Surface.h"

namespace engine {

class SdlLibrary;

struct WindowSettings {
  std::string title = "Titans";
  int width = 720;  // window size in screen units; the drawable size may be larger on HiDPI screens
  int height = 1280;
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;
  // Samples per pixel for anti-aliased edges. 0 or 1: none, for a device that cannot
  // afford them.
  int multisamples = 0;
  // Where the samples are: in the window's own frame buffer (a driver without them
  // gets a plain window), or in the renderer's target, resolved into a plain window
  // at the end of each frame (frameSamples). A phone's tiled GPU resolves a
  // multisampled window on the chip; Mesa's software renderer opens a plain one in
  // well under half the time.
  bool multisampledWindow = true;
};

// No display, or no GL context of a usable version.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Window : public Surface {
 public:
  // Throws WindowError. The GL context is current afterwards.
  explicit Window(const WindowSettings& settings = {});
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SwapBuffers() override;
  int frameSamples() const override { return frameSamples_; }
  void MakeCurrent();
  // Reads the window's size again after SDL reported a change.
  void UpdateSize();

  // The drawable size in pixels.
  int width() const override { return width_; }
  int height() const override { return height_; }
  // Drawable pixels per window unit, across and up.
  float pointScaleX() const { return pointScaleX_; }
  float pointScaleY() const { return pointScaleY_; }
  // The context's GL_VERSION and GL_RENDERER strings.
  const std::string& glVersion() const { return glVersion_; }
  const std::string& glRenderer() const { return glRenderer_; }
  // The SDL the window was made with, open while the window lives.
  const SdlLibrary& sdl() const { return *sdl_; }

 private:
  std::shared_ptr<const SdlLibrary> sdl_;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
  int frameSamples_ = 0;
  float pointScaleX_ = 1, pointScaleY_ = 1;
  std::string glVersion_;
  std::string glRenderer_;
};

}  // namespace engine
