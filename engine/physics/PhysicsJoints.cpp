// Joints as Bullet constraints between two bodies in the world.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Node.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VectorRemoval.h"

namespace engine {

using detail::JointState;

namespace {

// A frame whose first axis is `primary` and second as close to `secondary` as possible.
btMatrix3x3 Basis(const Vec3& primary, const Vec3& secondary) {
  btVector3 x = ToBt(primary);
  if (x.length2() < 1e-8f) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(secondary);
  y -= x * x.dot(y);
  if (y.length2() < 1e-8f) {
    const btVector3 ref = btFabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0);
    y = ref - x * x.dot(ref);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

}  // namespace

void PhysicsWorld::Impl::ConnectJoint(Joint& j) {
  j.pending_ = false;
  RigidBody* a = j.GetComponent<RigidBody>();
  RigidBody* b = j.connectedBody().get();
  if (!a || !b || a == b || !a->state_ || !b->state_) {
    j.pending_ = true;
    return;
  }
  btRigidBody& ra = *a->state_->rb;
  btRigidBody& rb = *b->state_->rb;
  // Bullet's hinge turns about the frame's z axis and the cone twists about its x axis.
  btTransform frameA;
  frameA.setOrigin(ToBt(Vec3::Scale(j.anchor(), a->node().lossyScale())));
  if (j.kind() == Joint::Kind::Hinge) {
    const btMatrix3x3 m = Basis(j.axis(), j.swingAxis());
    frameA.setBasis(btMatrix3x3(m[0][1], m[0][2], m[0][0], m[1][1], m[1][2], m[1][0], m[2][1], m[2][2], m[2][0]));
  } else {
    frameA.setBasis(Basis(j.axis(), j.swingAxis()));
  }
  if (!j.hasRest_) {
    // The joint starts at rest: its frame in B is where the frame in A sits now.
    const btTransform nodeA = ToBt(a->node().position(), a->node().rotation());
    const btTransform nodeB = ToBt(b->node().position(), b->node().rotation());
    const btTransform inB = nodeB.inverse() * nodeA * frameA;
    j.restPositionInConnected_ = FromBt(inB.getOrigin());
    j.restRotationInConnected_ = FromBt(inB.getRotation());
    j.hasRest_ = true;
  }
  // Frames are kept in Bullet's body frames, which may sit off the nodes.
  frameA = a->state_->offset.inverse() * frameA;
  const btTransform frameB = b->state_->offset.inverse() * ToBt(j.restPositionInConnected_, j.restRotationInConnected_);
  auto owned = std::make_unique<JointState>();
  owned->joint = &j;
  owned->a = a;
  owned->b = b;
  switch (j.kind()) {
    case Joint::Kind::Fixed:
      owned->constraint = std::make_unique<btFixedConstraint>(ra, rb, frameA, frameB);
      break;
    case Joint::Kind::Hinge: {
      auto hinge = std::make_unique<btHingeConstraint>(ra, rb, frameA, frameB);
      hinge->setLimit(j.lowAngle() * Mathf::Deg2Rad, j.highAngle() * Mathf::Deg2Rad);
      owned->constraint = std::move(hinge);
      break;
    }
    case Joint::Kind::ConeTwist: {
      auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
      cone->setLimit(j.swing1() * Mathf::Deg2Rad, j.swing2() * Mathf::Deg2Rad, j.twist() * Mathf::Deg2Rad);
      owned->constraint = std::move(cone);
      break;
    }
    case Joint::Kind::Point:
      owned->constraint = std::make_unique<btPoint2PointConstraint>(ra, rb, frameA.getOrigin(), frameB.getOrigin());
      break;
  }
  world.addConstraint(owned->constraint.get(), !j.enableCollision());
  ra.activate(true);
  rb.activate(true);
  j.state_ = owned.get();
  joints.push_back(std::move(owned));
}

void PhysicsWorld::Impl::DisconnectJoint(Joint& j) {
  JointState* js = j.state_;
  if (!js) return;
  world.removeConstraint(js->constraint.get());
  // What the joint held may have fallen asleep in its grip.
  js->constraint->getRigidBodyA().activate(true);
  js->constraint->getRigidBodyB().activate(true);
  j.state_ = nullptr;
  detail::EraseOwned(joints, js);
}

}  // namespace engine
