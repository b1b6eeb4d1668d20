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
  r.Register<Camera>("Camera");
  r.Register<Light>("Light");
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  r.Register<LineRenderer>("LineRenderer");
  r.Register<ParticleSystem>("ParticleSystem");
  r.Register<SceneRenderSettings>("SceneRenderSettings");
}

}  // namespace engine
