/*
 * Flattens a built object tree into a list, parents before children, and later writes the recorded
 * poses, parents and flags back in that order. Remember has to run before Restore, which otherwise
 * finds no parts and changes nothing.
 */
#include "engine/core/PooledObject.h"

#include "engine/core/SceneObject.h"

namespace engine {

void PooledObject::Remember() {
  parts_.clear();
  enabled_.clear();
  RememberTree(sceneObject(), nullptr);
}

void PooledObject::RememberTree(SceneObject& object, SceneObject* parent) {
  Part part;
  part.object = &object;
  part.parent = parent;
  const Node& n = object.node();
  part.localPosition = n.localPosition();
  part.localRotation = n.localRotation();
  part.localScale = n.localScale();
  part.active = object.activeSelf();
  // All parts share one flag array: a root with three other components and a child with two get
  // start 0, count 3 and start 3, count 2.
  part.firstComponent = enabled_.size();
  for (const auto& c : object.components()) {
    if (c.get() != this) enabled_.push_back(c->enabled());
  }
  part.componentCount = enabled_.size() - part.firstComponent;
  parts_.push_back(part);
  for (Node* child : n.children()) RememberTree(child->sceneObject(), &object);
}

void PooledObject::Restore() {
  for (Part& part : parts_) {
    SceneObject* object = part.object.get();
    if (!object) continue;  // destroyed on its own while in use
    Node& n = object->node();
    Node* parent = part.parent ? &part.parent->node() : nullptr;
    if (n.parent() != parent) n.SetParent(parent, false);
    n.localPosition(part.localPosition);
    n.localRotation(part.localRotation);
    n.localScale(part.localScale);
    // The root is left out so that it stays inactive after Despawn has switched it off.
    if (object != &sceneObject()) object->SetActive(part.active);
    // Components it had then come first in its list: later ones were added since.
    const auto& components = object->components();
    // Skipping this component without advancing j, as RememberTree did, keeps flags and components
    // in step.
    for (size_t i = 0, j = 0; i < components.size() && j < part.componentCount; ++i) {
      if (components[i].get() == this) continue;
      components[i]->enabled(enabled_[part.firstComponent + j++] != 0);
    }
  }
}

}  // namespace engine
