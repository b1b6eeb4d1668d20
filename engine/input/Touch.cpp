#include "engine/input/Touch.h"

#include <cmath>

#include "engine/platform/Device.h"

namespace engine {

Vec2 Touch::ScaledDelta(float referenceWidth, float referenceHeight) const {
  const float w = static_cast<float>(Device::screenWidth());
  const float h = static_cast<float>(Device::screenHeight());
  if (w <= 0 || h <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return deltaPosition;
  return deltaPosition * std::sqrt((referenceWidth * referenceHeight) / (w * h));
}

}  // namespace engine
