// Rigid bodies in the world: made from their components, given their mass, drag,
// constraints and continuous sweep, and taken out with what hangs on them.

#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VectorRemoval.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::TakeOwned;
using detail::EraseValue;
using detail::JointState;

namespace {

constexpr float kMinMass = 1e-4f;
// The continuous sweep's sphere, as a share of the body's half thickness (inside it).
constexpr float kSweptSphereShare = 0.9f;

}  // namespace

void PhysicsWorld::Impl::MarkShapeDirty(BodyState& bs) {
  if (bs.shapeDirty) return;
  bs.shapeDirty = true;
  dirtyBodies.push_back(&bs);
  dirty = true;
}

void PhysicsWorld::Impl::ApplyBodyProperties(BodyState& bs) {
  RigidBody& b = *bs.body;
  btRigidBody& rb = *bs.rb;
  const bool inWorld = rb.isInWorld();
  if (inWorld) world.removeRigidBody(&rb);
  bs.compound->recalculateLocalAabb();
  // One collider: Bullet gets its shape, and the body's frame moves onto it.
  const btTransform nodePose = bs.NodePose();
  bs.direct = bs.colliders.size() == 1;
  if (bs.direct) {
    bs.offset = bs.compound->getChildTransform(0);
    rb.setCollisionShape(bs.colliders[0]->shape.get());
  } else {
    bs.offset.setIdentity();
    rb.setCollisionShape(bs.compound.get());
  }
  bs.SetNodePose(nodePose, true);
  const bool hasShape = !bs.colliders.empty();
  const float mass = b.isKinematic() ? 0.0f : std::max(b.mass(), kMinMass);
  btVector3 inertia(0, 0, 0);
  if (mass > 0 && hasShape) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
  rb.setMassProps(mass, inertia);
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.isKinematic()) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  }
  rb.setCollisionFlags(flags);
  // Drag per second as content gives it, turned into Bullet's damping at the fixed step.
  const float dt = b.sceneObject().engine().clock().fixedDeltaTime;
  auto damping = [dt](float drag) {
    if (drag <= 0 || dt <= 0) return 0.0f;
    return Mathf::Clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
  };
  rb.setDamping(damping(b.drag()), damping(b.angularDrag()));
  const auto c = b.constraints();
  rb.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                               HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                               HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
  rb.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
  rb.updateInertiaTensor();
  ApplyContinuousCollision(bs);
  world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (b.useGravity()) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(world.getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  if (b.isKinematic()) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::ApplyContinuousCollision(BodyState& bs) {
  btRigidBody& rb = *bs.rb;
  const RigidBody& b = *bs.body;
  if (b.collisionDetectionMode() != CollisionDetectionMode::Continuous || b.isKinematic() || bs.colliders.empty()) {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
    return;
  }
  // Half the body's thinnest extent: a step that moves it further than that is swept
  // with a sphere that fits inside it, and stops where the sphere first touches.
  btVector3 lo, hi;
  rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * btScalar(0.5);
  const btScalar thickness = half[half.minAxis()];
  rb.setCcdMotionThreshold(thickness);
  rb.setCcdSweptSphereRadius(thickness * kSweptSphereShare);
}

// The body's state as made: its spare one (kept from when it was switched off, its
// compound empty) with its Bullet body made anew in place, or a new one.
std::unique_ptr<BodyState> PhysicsWorld::Impl::BodyStateFor(RigidBody& b) {
  std::unique_ptr<BodyState> bs = std::move(b.spare_);
  if (bs) {
    BodyState fresh;
    fresh.compound = std::move(bs->compound);
    fresh.rb = std::move(bs->rb);
    fresh.entry = std::move(bs->entry);
    fresh.colliders = std::move(bs->colliders);  // empty; keeps its room
    *bs = std::move(fresh);
  } else {
    bs = std::make_unique<BodyState>();
    bs->compound = std::make_unique<btCompoundShape>(false, 0);
  }
  const btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, bs->compound.get(), btVector3(0, 0, 0));
  if (bs->rb) {
    detail::Remake(*bs->rb, info);
  } else {
    bs->rb = std::make_unique<btRigidBody>(info);
  }
  bs->body = &b;
  return bs;
}

void PhysicsWorld::Impl::CreateBody(RigidBody& b) {
  b.pending_ = false;
  std::unique_ptr<BodyState> owned = BodyStateFor(b);
  BodyState& bs = *owned;
  bs.rb->setUserIndex(detail::kBodyObject);
  bs.rb->setUserPointer(&bs);
  const Node& n = b.node();
  bs.lastPosition = n.position();
  bs.lastRotation = n.rotation();
  const btTransform t = ToBt(bs.lastPosition, bs.lastRotation);
  bs.rb->setWorldTransform(t);
  bs.rb->setInterpolationWorldTransform(t);
  b.state_ = &bs;
  bodies.push_back(std::move(owned));
  if (bs.entry) {
    bs.entry.key() = &b.sceneObject();
    bs.entry.mapped() = &b;
    bodiesByObject.insert(std::move(bs.entry));
  } else {
    bodiesByObject.emplace(&b.sceneObject(), &b);
  }
  ApplyBodyProperties(bs);
  if (!b.isKinematic()) {
    if (b.hasPendingVelocity_) bs.rb->setLinearVelocity(ToBt(b.pendingVelocity_));
    if (b.hasPendingAngularVelocity_) bs.rb->setAngularVelocity(ToBt(b.pendingAngularVelocity_));
    bs.rb->applyCentralForce(ToBt(b.pendingForce_));
    bs.rb->applyTorque(ToBt(b.pendingTorque_));
  }
  b.hasPendingVelocity_ = b.hasPendingAngularVelocity_ = false;
  b.pendingVelocity_ = b.pendingAngularVelocity_ = b.pendingForce_ = b.pendingTorque_ = Vec3{};

  // Colliders already in the world that now belong to this body move into its shape.
  scratchColliders.clear();
  b.sceneObject().GetComponentsInChildren<Collider>(scratchColliders);
  for (Collider* c : scratchColliders) {
    if (c->state_ && c->state_->attached != &b && FindBodyFor(*c) == &b) {
      RemoveCollider(*c);
      c->pending_ = true;
      pendingColliders.push_back(c);
      dirty = true;
    }
  }
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& b) {
  BodyState* bs = b.state_;
  if (!bs) return;
  // Joints on this body go first; they wait to reconnect.
  for (size_t i = 0; i < joints.size();) {
    JointState& js = *joints[i];
    if (js.a == &b || js.b == &b) {
      Joint* j = js.joint;
      DisconnectJoint(*j);
      if (!j->destroyed() && j->isActiveAndEnabled()) {
        j->pending_ = true;
        pendingJoints.push_back(j);
        dirty = jointsDue = true;
      }
      continue;
    }
    ++i;
  }
  WakeTouching(bs->rb.get());
  world.removeRigidBody(bs->rb.get());
  // Its colliders go back to waiting: they become static or join another body.
  auto requeue = [this](Collider& c) {
    if (!c.destroyed() && c.isActiveAndEnabled()) {
      c.pending_ = true;
      pendingColliders.push_back(&c);
      dirty = true;
    }
  };
  while (!bs->colliders.empty()) {
    Collider& c = *bs->colliders.back()->collider;
    RemoveCollider(c);
    requeue(c);
  }
  // Standalone followers that moved with this body re-place too.
  for (size_t i = 0; i < standalone.size();) {
    if (standalone[i]->attached == &b) {
      Collider& c = *standalone[i]->collider;
      RemoveCollider(c);
      requeue(c);
      continue;
    }
    ++i;
  }
  EraseValue(dirtyBodies, bs);  // after its colliders left, which marked it
  const auto [first, last] = bodiesByObject.equal_range(&b.sceneObject());
  for (auto it = first; it != last; ++it) {
    if (it->second == &b) {
      bs->entry = bodiesByObject.extract(it);
      break;
    }
  }
  b.state_ = nullptr;
  b.spare_ = TakeOwned(bodies, bs);
}

}  // namespace engine
