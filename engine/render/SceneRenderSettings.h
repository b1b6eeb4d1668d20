#pragma once
// Puts a scene's ambient light and fog into the render module's settings when the
// scene comes up, so content sets them beside the objects they light.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class SceneRenderSettings : public Component {
 public:
  void Awake() override;

  static void Properties(PropertyDeclaration<SceneRenderSettings>& s) {
    s.Add("ambientLight", &SceneRenderSettings::ambientLight_)
        .Add("fog", &SceneRenderSettings::fog_)
        .Add("fogColor", &SceneRenderSettings::fogColor_)
        .Add("fogStartDistance", &SceneRenderSettings::fogStartDistance_)
        .Add("fogEndDistance", &SceneRenderSettings::fogEndDistance_);
  }

 private:
  Color ambientLight_ = RenderSettings{}.ambientLight;
  bool fog_ = RenderSettings{}.fog;
  Color fogColor_ = RenderSettings{}.fogColor;
  float fogStartDistance_ = RenderSettings{}.fogStartDistance;
  float fogEndDistance_ = RenderSettings{}.fogEndDistance;
};

}  // namespace engine
