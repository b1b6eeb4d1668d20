/*
 * Copies the component's values over the render module's settings when Awake runs. The copy is
 * made once: a field changed later does not reach the renderer through this code, and the values
 * last until something else writes them. The shadow map's size is left as it was.
 */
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
  s.shadows = shadows_;
  s.shadowDistance = shadowDistance_;
  s.shadowStrength = shadowStrength_;
  s.ambientLight = ambientLight_;
  s.hemisphereAmbient = hemisphereAmbient_;
  s.groundAmbient = groundAmbient_;
  s.sky = sky_;
  s.skyColor = skyColor_;
  s.fog = fog_;
  s.fogColor = fogColor_;
  s.fogStartDistance = fogStartDistance_;
  s.fogEndDistance = fogEndDistance_;
  s.fitPortrait = fitPortrait_;
  s.portraitMinHorizontalFieldOfView = portraitMinHorizontalFieldOfView_;
  s.portraitMaxFieldOfView = portraitMaxFieldOfView_;
}

}  // namespace engine
