/*
 * Applies changes to a scene object's active flag, parent, scene and component list, and tells the
 * engine about those that affect activation or add a component.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name, Scene& scene)
    : engine_(engine), name_(std::move(name)), scene_(&scene), node_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_.OnHierarchyActivation(*this);
}

void SceneObject::OnParentChanged() {
  engine_.OnHierarchyActivation(*this);
  // A child takes its parent's scene.
  if (Node* p = node_.parent()) AssignScene(*p->sceneObject().scene_);
}

// Recurses through the whole subtree, so no descendant keeps pointing at the old scene.
void SceneObject::AssignScene(Scene& scene) {
  scene_ = &scene;
  for (Node* child : node_.children()) child->sceneObject().AssignScene(scene);
}

void SceneObject::DontDestroyOnLoad() { engine_.MoveToKeepAlive(*this); }

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  // Taken before the move empties the pointer; owner and list entry are set before the engine is
  // told.
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  engine_.OnComponentAttached(c);
  return c;
}

}  // namespace engine
