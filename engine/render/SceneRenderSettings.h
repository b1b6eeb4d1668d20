#pragma once
// Puts a scene's ambient light and fog into RenderSettings when the scene comes up,
// so content sets them beside the objects they light.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class SceneRenderSettings : public Component {
 public:
  void Awake() override {
    RenderSettings::ambientLight(ambientLight_);
    RenderSettings::fog(fog_);
    RenderSettings::fogColor(fogColor_);
    RenderSettings::fogStartDistance(fogStartDistance_);
    RenderSettings::fogEndDistance(fogEndDistance_);
  }

  static void Properties(PropertyDeclaration<SceneRenderSettings>& s) {
    s.Add("ambientLight", &SceneRenderSettings::ambientLight_)
        .Add("fog", &SceneRenderSettings::fog_)
        .Add("fogColor", &SceneRenderSettings::fogColor_)
        .Add("fogStartDistance", &SceneRenderSettings::fogStartDistance_)
        .Add("fogEndDistance", &SceneRenderSettings::fogEndDistance_);
  }

 private:
  Color ambientLight_{0.35f, 0.35f, 0.35f, 1};
  bool fog_ = false;
  Color fogColor_{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance_ = 0.0f;
  float fogEndDistance_ = 300.0f;
};

}  // namespace engine
