/*
 * Keeps a rigid body's settings and hands them to the physics world while it is registered there.
 * Setters of physical properties store the value first, then ApplyProperties reports the change if
 * there is a world. state_ decides where motion goes: with it, velocities and forces reach the
 * Bullet body directly; without it, they gather in the pending fields until the body is placed.
 * Calls that set motion flush the world first, because a waiting body may get its state_ there.
 */
#include "engine/physics/RigidBody.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Names accepted by the constraints property. The combined ones stand for several bits, so
// FreezePosition gives the same result as listing its three axes.
const std::pair<const char*, RigidbodyConstraints> kConstraintNames[] = {
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  // A body still registered must leave first, or the world would go on using a destroyed
  // component.
  if (world_) world_->Unregister(*this);
}

void RigidBody::Properties(PropertyDeclaration<RigidBody>& s) {
  s.Add("mass", &RigidBody::mass_)
      .Add("isKinematic", &RigidBody::isKinematic_)
      .Add("useGravity", &RigidBody::useGravity_)
      .Add("drag", &RigidBody::drag_)
      .Add("angularDrag", &RigidBody::angularDrag_)
      .Add("interpolate", &RigidBody::interpolate_)
      .Add("collisionDetectionMode", &RigidBody::collisionDetectionMode_)
      .Custom("freezeRotation",
              [](RigidBody& b, const Json& j, ReadContext& ctx) {
                bool freeze = false;
                FieldReader<bool>::Read(freeze, j, ctx);
                const auto bits = static_cast<std::uint32_t>(b.constraints_);
                const auto rot = static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
                // Touches only the three rotation bits (16 + 32 + 64 = 112), so frozen positions
                // stay: with FreezePositionY (4) set, true gives 116 and false gives 4 again.
                b.constraints_ = static_cast<RigidbodyConstraints>(freeze ? bits | rot : bits & ~rot);
              })
      .Custom("constraints", [](RigidBody& b, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail(std::string("expected a list of constraint names, found ") + JsonTypeName(j));
        // Starts from the bits already set, so the names add to an earlier freezeRotation and an
        // empty list clears nothing.
        auto bits = static_cast<std::uint32_t>(b.constraints_);
        for (const Json& name : j) {
          bool known = false;
          for (const auto& [n, v] : kConstraintNames) {
            if (name.is_string() && name.get<std::string>() == n) {
              bits |= static_cast<std::uint32_t>(v);
              known = true;
            }
          }
          if (!known) {
            std::string list;
            for (const auto& [n, v] : kConstraintNames) list += (list.empty() ? "" : ", ") + std::string(n);
            ctx.Fail("expected one of " + list + ", found " + JsonExcerpt(name));
          }
        }
        b.constraints_ = static_cast<RigidbodyConstraints>(bits);
      });
}

void RigidBody::OnEnable() {
  // Without a physics world the body stays unregistered, and its setters then only store their
  // values.
  if (PhysicsWorld* w = PhysicsWorld::Of(sceneObject().engine())) w->Register(*this);
  drawnBetweenSteps_.Set(&node(), interpolate_);
}

void RigidBody::OnDisable() {
  if (world_) world_->Unregister(*this);
  drawnBetweenSteps_.Set(nullptr, false);
}

void RigidBody::interpolate(bool value) {
  interpolate_ = value;
  // A disabled body only remembers the choice; OnEnable passes it on with the node.
  if (isActiveAndEnabled()) drawnBetweenSteps_.Set(&node(), value);
}

void RigidBody::ApplyProperties() {
  if (world_) world_->BodyPropertiesChanged(*this);
}

void RigidBody::mass(float value) {
  mass_ = value;
  ApplyProperties();
}

void RigidBody::isKinematic(bool value) {
  // Setting the same value again must not reset the pose below.
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  if (state_) {
    // The body takes over from where its node is now.
    const Vec3 p = node().position();
    const Quat q = node().rotation();
    state_->SetNodePose(ToBt(p, q), true);
    state_->lastPosition = p;
    state_->lastRotation = q;
    // Set only when turning kinematic; turning dynamic clears a jump left from before.
    state_->jumpToNode = value;
  }
  ApplyProperties();
}

void RigidBody::useGravity(bool value) {
  useGravity_ = value;
  ApplyProperties();
}

void RigidBody::drag(float value) {
  drag_ = value;
  ApplyProperties();
}

void RigidBody::angularDrag(float value) {
  angularDrag_ = value;
  ApplyProperties();
}

void RigidBody::freezeRotation(bool value) {
  const auto bits = static_cast<std::uint32_t>(constraints_);
  const auto rot = static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
  constraints(static_cast<RigidbodyConstraints>(value ? bits | rot : bits & ~rot));
}

void RigidBody::constraints(RigidbodyConstraints value) {
  constraints_ = value;
  ApplyProperties();
}

void RigidBody::collisionDetectionMode(CollisionDetectionMode value) {
  collisionDetectionMode_ = value;
  ApplyProperties();
}

Vec3 RigidBody::velocity() const {
  if (state_) return FromBt(state_->rb->getLinearVelocity());
  return pendingVelocity_;
}

void RigidBody::velocity(const Vec3& value) {
  // This may place the body, so state_ is tested only afterwards.
  if (world_) world_->Flush();
  if (state_) {
    // A placed kinematic body ignores the value; one not yet placed still stores it below.
    if (isKinematic_) return;
    state_->rb->setLinearVelocity(ToBt(value));
    // Bullet doesn't move a sleeping body, so the new velocity takes effect only once it is awake.
    state_->rb->activate(true);
    return;
  }
  pendingVelocity_ = value;
  // Tells a velocity set to zero on purpose from none set at all.
  hasPendingVelocity_ = true;
}

Vec3 RigidBody::angularVelocity() const {
  if (state_) return FromBt(state_->rb->getAngularVelocity());
  return pendingAngularVelocity_;
}

void RigidBody::angularVelocity(const Vec3& value) {
  if (world_) world_->Flush();
  if (state_) {
    if (isKinematic_) return;
    state_->rb->setAngularVelocity(ToBt(value));
    state_->rb->activate(true);
    return;
  }
  pendingAngularVelocity_ = value;
  hasPendingAngularVelocity_ = true;
}

// Reads the simulated pose, so a target given to MovePosition doesn't show here before a step has
// acted on it.
Vec3 RigidBody::position() const {
  if (state_) return FromBt(state_->NodePose().getOrigin());
  return node().position();
}

Quat RigidBody::rotation() const {
  if (state_) return FromBt(state_->NodePose().getRotation());
  return node().rotation();
}

Vec3 RigidBody::accumulatedForce() const {
  if (state_) return FromBt(state_->rb->getTotalForce());
  return pendingForce_;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (world_) world_->Flush();
  if (isKinematic_) return;
  const float m = mass_;
  if (!state_) {
    // Not in the world yet: keep it for when the body arrives.
    switch (mode) {
      case ForceMode::Force:
        pendingForce_ += force;
        break;
      case ForceMode::Acceleration:
        // Stored as a force, with the mass of this moment: acceleration 3 at mass 2 adds 6.
        pendingForce_ += force * m;
        break;
      case ForceMode::Impulse:
        // An impulse becomes a velocity change at once: 10 at mass 2 adds 5.
        pendingVelocity_ += force / m;
        hasPendingVelocity_ = true;
        break;
      case ForceMode::VelocityChange:
        pendingVelocity_ += force;
        hasPendingVelocity_ = true;
        break;
    }
    return;
  }
  btRigidBody& rb = *state_->rb;
  switch (mode) {
    case ForceMode::Force:
      rb.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass multiplies by the mass: acceleration 3 with inverse mass 0.5
      // gives force 6.
      rb.applyCentralForce(ToBt(force) / rb.getInvMass());
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      // Setting a velocity bypasses the linear factor that Bullet applies to forces and impulses,
      // so it is multiplied in here; an axis with factor 0 gains nothing.
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force) * rb.getLinearFactor());
      break;
  }
  rb.activate(true);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (world_) world_->Flush();
  if (isKinematic_) return;
  if (!state_) {
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) pendingTorque_ += torque;
    return;
  }
  btRigidBody& rb = *state_->rb;
  switch (mode) {
    case ForceMode::Force:
      rb.applyTorque(ToBt(torque));
      break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration with the body's inertia.
      const btVector3 inv = rb.getInvInertiaDiagLocal();
      const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
      // Vector times matrix applies the transposed basis, turning the world torque into the body's
      // own axes, where the inertia is diagonal.
      btVector3 local = ToBt(torque) * basis;
      // Inverse inertia 0.5 turns acceleration 3 into torque 6. An axis with inverse inertia 0
      // cannot turn; it gets 0 instead of a division by zero.
      for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
      rb.applyTorque(basis * local);
      break;
    }
    case ForceMode::Impulse:
      rb.applyTorqueImpulse(ToBt(torque));
      break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(torque) * rb.getAngularFactor());
      break;
  }
  rb.activate(true);
}

// A placed body only records the target, and a later call before the step replaces it. Without
// state_ there is no step to wait for, so the node moves at once.
void RigidBody::MovePosition(const Vec3& position) {
  if (world_) world_->Flush();
  if (!state_) {
    node().position(position);
    return;
  }
  state_->hasMovePosition = true;
  state_->movePosition = position;
}

void RigidBody::MoveRotation(const Quat& rotation) {
  if (world_) world_->Flush();
  if (!state_) {
    node().rotation(rotation);
    return;
  }
  state_->hasMoveRotation = true;
  // Normalized because only a unit quaternion is a pure rotation.
  state_->moveRotation = rotation.normalized();
}

bool RigidBody::IsSleeping() const { return state_ && state_->rb->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::WakeUp() {
  if (state_) state_->rb->activate(true);
}

void RigidBody::Sleep() {
  if (state_ && !isKinematic_) {
    // Velocities are cleared first, since Bullet keeps them through sleep and the body would
    // resume its old motion on waking.
    state_->rb->setLinearVelocity(btVector3(0, 0, 0));
    state_->rb->setAngularVelocity(btVector3(0, 0, 0));
    state_->rb->setActivationState(ISLAND_SLEEPING);
  }
}

}  // namespace engine
