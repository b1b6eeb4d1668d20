/*
 * Rescales a finger's movement to a reference screen size, leaving it unscaled if any dimension is
 * not positive.
 */
#include "engine/input/Touch.h"

#include <cmath>

#include "engine/platform/Screen.h"

namespace engine {

Vec2 Touch::ScaledDelta(float referenceWidth, float referenceHeight, const Screen& screen) const {
  const float w = static_cast<float>(screen.width());
  const float h = static_cast<float>(screen.height());
  if (w <= 0 || h <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return deltaPosition;
  // A 1080x1920 screen against a 540x960 reference gives sqrt(0.25), halving the movement.
  return deltaPosition * std::sqrt((referenceWidth * referenceHeight) / (w * h));
}

}  // namespace engine
