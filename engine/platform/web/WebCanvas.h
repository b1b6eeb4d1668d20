#pragma once
// The page's full-screen canvas with its WebGL2 context, the browser's OpenGL ES
// 3.0. Its drawing buffer follows the canvas's size on the page times the
// device's pixel ratio, so a phone draws at its real resolution. The browser
// shows each frame when the frame's callback returns: there is no swap.

#include <stdexcept>
#include <string>

#include "engine/platform/Surface.h"

namespace engine {

// No canvas, or no WebGL2 in this browser.
class WebCanvasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WebCanvas : public Surface {
 public:
  // `selector` names the canvas element ("#canvas"). Throws WebCanvasError. The
  // context is current afterwards.
  explicit WebCanvas(const std::string& selector = "#canvas", bool antialias = true);
  ~WebCanvas() override;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  void SwapBuffers() override {}
  // Sizes the drawing buffer to the canvas's page size again; true when it changed.
  bool UpdateSize();

  int width() const override { return width_; }
  int height() const override { return height_; }
  // Drawing-buffer pixels per CSS pixel (the device pixel ratio).
  float pixelRatio() const { return pixelRatio_; }
  const std::string& selector() const { return selector_; }
  // The browser took the GL context away (a tab in the background on a phone, a
  // GPU reset); nothing draws until it is given back and the renderer rebuilt.
  bool contextLost() const;

 private:
  std::string selector_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  int width_ = 0, height_ = 0;
  float pixelRatio_ = 1;
};

}  // namespace engine
