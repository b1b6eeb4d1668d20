#pragma once
// Scene-wide look: the ambient light and the linear distance fog. The render module
// keeps one for the whole run, as the level skins set the fog colour for the whole
// level; a scene's SceneRenderSettings writes it when the scene comes up.

#include "engine/math/Color.h"

namespace engine {

struct RenderSettings {
  Color ambientLight{0.35f, 0.35f, 0.35f, 1};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
};

}  // namespace engine
