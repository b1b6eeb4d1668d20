#include "engine/render/SceneRenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderModule.h"

namespace engine {

void SceneRenderSettings::Awake() {
  // Without a render module nothing is drawn, so there is nothing to set.
  RenderModule* render = sceneObject().engine().GetModule<RenderModule>();
  if (!render) return;
  RenderSettings& s = render->settings();
  s.ambientLight = ambientLight_;
  s.fog = fog_;
  s.fogColor = fogColor_;
  s.fogStartDistance = fogStartDistance_;
  s.fogEndDistance = fogEndDistance_;
}

}  // namespace engine
