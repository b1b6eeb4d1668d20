/*
 * Creates the canvas's WebGL2 context and keeps the drawing buffer matched to the canvas's size on
 * the page. UpdateSize runs once at construction and again whenever the owner calls it, and its
 * result tells the caller whether to pass a new size on.
 */
#include "engine/platform/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace engine {

WebCanvas::WebCanvas(const std::string& selector, bool antialias) : selector_(selector) {
  EmscriptenWebGLContextAttributes attributes;
  // Fills in defaults first, so fields not set below are defined as well.
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = true;
  attributes.stencil = false;
  attributes.antialias = antialias;
  attributes.premultipliedAlpha = true;
  attributes.preserveDrawingBuffer = false;
  // The renderer needs nothing beyond WebGL2; asking for less keeps phones that
  // report a weak GPU from refusing the page.
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  attributes.failIfMajorPerformanceCaveat = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector_.c_str(), &attributes);
  // Emscripten reports failure as a handle of zero or less.
  if (context <= 0) throw WebCanvasError("no WebGL2 context on '" + selector_ + "' (this browser lacks WebGL2)");
  context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);
  UpdateSize();
}

WebCanvas::~WebCanvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::UpdateSize() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
  pixelRatio_ = static_cast<float>(emscripten_get_device_pixel_ratio());
  // A ratio of zero would shrink every size and input position to nothing.
  if (pixelRatio_ <= 0) pixelRatio_ = 1;
  // Example: 411 CSS pixels at a ratio of 2.625 are 1078.875, rounded to 1079. A canvas without a
  // size on the page still gets 1 pixel.
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * pixelRatio_)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * pixelRatio_)));
  // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
  // stops here.
  if (width == width_ && height == height_) return false;
  width_ = width;
  height_ = height;
  emscripten_set_canvas_element_size(selector_.c_str(), width_, height_);
  return true;
}

bool WebCanvas::contextLost() const { return context_ > 0 && emscripten_is_webgl_context_lost(context_); }

}  // namespace engine
