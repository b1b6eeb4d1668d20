#pragma once
// Registers the renderer's components (Camera, Light, MeshRenderer, SkinnedMeshRenderer,
// LineRenderer, ParticleSystem, SceneRenderSettings) under their class names.

namespace engine {

class ComponentRegistry;
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
