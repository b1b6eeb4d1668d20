#pragma once
// Scene-wide look: the ambient light and the linear distance fog. Global, as the
// level skins set the fog colour for the whole level.

#include "engine/math/Color.h"

namespace engine {

class RenderSettings {
 public:
  static const Color& ambientLight();
  static void ambientLight(const Color& c);
  static bool fog();
  static void fog(bool on);
  static const Color& fogColor();
  static void fogColor(const Color& c);
  static float fogStartDistance();
  static void fogStartDistance(float d);
  static float fogEndDistance();
  static void fogEndDistance(float d);
  // Back to the defaults (no fog, grey ambient).
  static void Reset();
};

}  // namespace engine
