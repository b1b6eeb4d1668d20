#include "game/presentation/VirtualParent.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"

void VirtualParent::Awake() {
  const engine::Node* p = parent_.get();
  if (!p) {
    engine::Log::Error("VirtualParent on '" + sceneObject().name() + "' has no parent to follow");
    enabled(false);
    return;
  }
  // Both are kept relative to the poses at creation, so an object that starts turned
  // (or under a turned parent) stays exactly where it is until the parent moves.
  const engine::Quat own = node().rotation();
  localRotation_ = engine::Quat::Inverse(p->rotation()) * own;
  localPosition_ = engine::Quat::Inverse(own) * (node().position() - p->position());
}

void VirtualParent::LateUpdate() {
  const engine::Node* p = parent_.get();
  if (!p) return;  // the parent was destroyed: stay where it left us
  const engine::Quat rotation = p->rotation() * localRotation_;
  node().rotation(rotation);
  node().position(p->position() + rotation * localPosition_);
}
