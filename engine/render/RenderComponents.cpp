/*
 * Makes the renderer's component types known to the given registry, with one Register call for
 * each type; a further type would be added with its include and one more call here.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& r) {
  r.Register<Camera>();
  r.Register<Light>();
  r.Register<MeshRenderer>();
  r.Register<SkinnedMeshRenderer>();
  r.Register<LineRenderer>();
  r.Register<ParticleSystem>();
  r.Register<SceneRenderSettings>();
}

}  // namespace engine
