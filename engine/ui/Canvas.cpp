/*
 * Turns the screen size into one scale factor and derives the canvas's own rect from it. The
 * instance methods read the current screen on each call and cache nothing, so a resize shows in
 * the next RootLayout.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
// Below this a canvas would collapse to nothing; keeps the layout finite on a
// zero-sized (minimised) window.
constexpr float kMinimumScale = 1e-4f;
}  // namespace

float Canvas::ScreenScale(ScaleMode mode, Vec2 reference, float match, float constantFactor, int screenWidth,
                          int screenHeight) {
  if (mode == ScaleMode::ConstantPixelSize) return std::max(constantFactor, kMinimumScale);
  // A size that isn't positive has no usable ratio or logarithm, so the scale falls back to 1.
  if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
  if (mode == ScaleMode::FitInside) {
    return std::max(std::min(static_cast<float>(screenWidth) / reference.x, static_cast<float>(screenHeight) / reference.y),
                    kMinimumScale);
  }
  // With ratios 2 and 0.5 and match 0.5, the logs 1 and -1 blend to 0 and the scale is 1; a plain
  // average would give 1.25.
  const float logWidth = std::log2(static_cast<float>(screenWidth) / reference.x);
  const float logHeight = std::log2(static_cast<float>(screenHeight) / reference.y);
  const float t = std::clamp(match, 0.0f, 1.0f);
  return std::max(std::exp2(logWidth + (logHeight - logWidth) * t), kMinimumScale);
}

float Canvas::ScreenScale() const {
  const Screen& screen = Screen::Of(sceneObject().engine());
  return ScreenScale(scaleMode_, referenceResolution_, matchWidthOrHeight_, scaleFactor_, screen.width(),
                     screen.height());
}

UiLayout Canvas::RootLayout() const {
  const float s = ScreenScale();
  UiLayout root;
  root.scale = {s, s};
  const Screen& screen = Screen::Of(sceneObject().engine());
  // ScreenScale keeps s above zero, so these divisions are defined.
  root.localSize = {static_cast<float>(screen.width()) / s, static_cast<float>(screen.height()) / s};
  return root;
}

bool Canvas::isRootCanvas() const {
  for (const Node* n = node().parent(); n; n = n->parent()) {
    if (n->sceneObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

}  // namespace engine
