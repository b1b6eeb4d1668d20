#pragma once
// A body the physics world moves. Dynamic bodies fall, collide and write their pose
// to the node after each step; kinematic bodies follow their node (or MovePosition /
// MoveRotation) and push dynamic ones. A node moved by code teleports its body.
// The body's shape is made of the enabled colliders on its object and below it
// (down to the next rigid body); its centre of mass is the node's origin.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/ForceMode.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyState;
}

// Axes a body may not move or turn along (bit flags).
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

// How a body meets what it moves against. Discrete checks its pose after each step;
// Continuous also sweeps it along its motion when it moves further in one step than
// its own thickness, so small fast bodies (coins, ragdoll bones) cannot pass through
// floors and walls.
enum class CollisionDetectionMode { Discrete, Continuous };
constexpr auto EnumNamesOf(CollisionDetectionMode) {
  return EnumNames<CollisionDetectionMode>(
      {{"Discrete", CollisionDetectionMode::Discrete}, {"Continuous", CollisionDetectionMode::Continuous}});
}

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  float mass() const { return mass_; }
  void mass(float value);
  bool isKinematic() const { return isKinematic_; }
  void isKinematic(bool value);
  bool useGravity() const { return useGravity_; }
  void useGravity(bool value);
  // Linear and angular drag per second (0 = none).
  float drag() const { return drag_; }
  void drag(float value);
  float angularDrag() const { return angularDrag_; }
  void angularDrag(float value);
  bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
  void freezeRotation(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void constraints(RigidbodyConstraints value);
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
  void collisionDetectionMode(CollisionDetectionMode value);
  // Drawn where it is at the frame's time, between its poses of the physics steps
  // around it, so it moves smoothly on screen; what code reads is the simulated pose.
  bool interpolate() const { return interpolate_; }
  void interpolate(bool value);

  Vec3 velocity() const;
  void velocity(const Vec3& value);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void angularVelocity(const Vec3& value);
  // The body's pose in the world (the node's, once synced).
  Vec3 position() const;
  Quat rotation() const;

  // Force and Acceleration act over the next physics step (the current one when
  // called from FixedUpdate); Impulse and VelocityChange change the velocity now.
  // Kinematic bodies ignore them.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Moves the body to the pose at the next physics step; a kinematic body pushes
  // what lies in its way.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // Continuous force gathered for the coming step (for tests and probes).
  Vec3 accumulatedForce() const;
  bool inWorld() const { return state_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  static void Properties(PropertyDeclaration<RigidBody>& s);

 private:
  friend class PhysicsWorld;
  friend struct detail::BodyState;
  void ApplyProperties();

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Continuous costs nothing until a body moves faster than its size per step.
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Continuous;
  bool interpolate_ = true;
  InterpolatedNode drawnBetweenSteps_;

  PhysicsWorld* world_ = nullptr;
  detail::BodyState* state_ = nullptr;
  // Its Bullet body while it is switched off: a pooled object comes and goes many
  // times a level, and making the body again each time would allocate mid-play.
  std::unique_ptr<detail::BodyState> spare_;
  bool pending_ = false;
  // Values set before the body entered the world, applied when it does.
  Vec3 pendingVelocity_, pendingAngularVelocity_, pendingForce_, pendingTorque_;
  bool hasPendingVelocity_ = false, hasPendingAngularVelocity_ = false;
};

}  // namespace engine
