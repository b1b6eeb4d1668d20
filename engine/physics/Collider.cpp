/*
 * Ties a collider's time in the physics world to its component: enabling registers it, disabling
 * or destroying unregisters it, and a changed trigger flag or centre takes it out and puts it
 * back. Body and bounds come from the world's state while there is one, and otherwise from the
 * node and its parents.
 */
#include "engine/physics/Collider.h"

#include <atomic>

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(sceneObject().engine())) w->Register(*this);
  drawnBetweenSteps_.Set(&node(), interpolate_ && MovesItself());
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
  drawnBetweenSteps_.Set(nullptr, false);
}

bool Collider::MovesItself() const { return dynamic_cast<const CharacterController*>(this) != nullptr; }

void Collider::interpolate(bool value) {
  interpolate_ = value;
  if (isActiveAndEnabled()) drawnBetweenSteps_.Set(&node(), value && MovesItself());
}

void Collider::isTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider::center(const Vec3& value) {
  center_ = value;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (!world_ || (!state_ && !pending_)) return;
  // Copied first, so that the Register call does not depend on what Unregister leaves in world_.
  PhysicsWorld* w = world_;
  w->Unregister(*this);
  w->Register(*this);
}

RigidBody* Collider::attachedRigidbody() const {
  if (state_) return state_->attached;
  return GetComponentInParent<RigidBody>();
}

Bounds Collider::bounds() const {
  if (!state_) return Bounds{node().position(), Vec3{}};
  // Both corners start at the node, so a body in which no leaf matches still yields a point there.
  btVector3 lo = ToBt(node().position()), hi = lo;
  if (state_->object) {
    state_->shape->getAabb(state_->object->getWorldTransform(), lo, hi);
  } else if (state_->body) {
    state_->body->ForEachLeaf([&](detail::ColliderState& leaf, const btCollisionShape& shape, const btTransform& t) {
      if (&leaf == state_) shape.getAabb(t, lo, hi);
    });
  } else {
    return Bounds{node().position(), Vec3{}};
  }
  // Corners (0,0,0) and (2,4,2) become centre (1,2,1) and half extents (1,2,1).
  return Bounds{FromBt((lo + hi) * 0.5f), FromBt((hi - lo) * 0.5f)};
}

RigidBody* RaycastHit::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace engine
