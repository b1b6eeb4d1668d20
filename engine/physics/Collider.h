#pragma once
// The base of every collider. A collider takes part in the physics world while its
// component is enabled and its object active: on its own as static (or node-following)
// geometry, or as part of the nearest enabled RigidBody on its object or above it.
// Shape sizes are read with the node's scale when the collider enters the world.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Bounds.h"

namespace engine {

class CharacterController;
class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderState;
}

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Trigger colliders report OnTriggerEnter instead of pushing anything.
  bool isTrigger() const { return isTrigger_; }
  void isTrigger(bool value);
  // Offset of the shape from the node, in the node's local space.
  const Vec3& center() const { return center_; }
  void center(const Vec3& value);

  // For a collider that moves itself in the physics steps (the character
  // controller): drawn where it is at the frame's time, between its poses of the
  // steps around it; what code reads is the simulated pose.
  bool interpolate() const { return interpolate_; }
  void interpolate(bool value);

  // The rigid body this collider moves with (nearest enabled one on its object or
  // above it); null for static colliders. Valid for the duration of a call.
  RigidBody* attachedRigidbody() const;
  // World bounds of the shape as the physics world holds it; empty bounds at the
  // node when the collider is not in the world.
  Bounds bounds() const;
  // True while the collider takes part in the physics world.
  bool inWorld() const { return state_ != nullptr; }
  // Unique among its engine's components, in creation order (pair bookkeeping and
  // the order contacts are reported in).
  std::uint32_t id() const { return static_cast<std::uint32_t>(creationOrder()); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Rebuilds the shape after a size change.
  void ShapeChanged();

  bool isTrigger_ = false;
  Vec3 center_;
  bool interpolate_ = true;

 private:
  friend class PhysicsWorld;
  friend class CharacterController;
  friend struct detail::ColliderState;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderState* state_ = nullptr;
  // Its shape (and standalone object) while it is switched off, taken up again when
  // it comes back with the same shape: pooled objects come and go all through play.
  std::unique_ptr<detail::ColliderState> spare_;
  bool pending_ = false;
  InterpolatedNode drawnBetweenSteps_;
  bool MovesItself() const;
};

}  // namespace engine
