// The step's sync: node poses into Bullet before it steps, body poses back after.

#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;

namespace {

// How deep a node sits in the hierarchy: poses are written back parents first.
int Depth(const Node& n) {
  int d = 0;
  for (const Node* p = n.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// The pose Bullet should hold for a standalone collider.
btTransform detail::StandaloneTransform(const ColliderState& cs) {
  const Node& n = cs.collider->node();
  const Vec3 p = n.position();
  if (cs.isController) return btTransform(btQuaternion::getIdentity(), ToBt(p + cs.collider->center()));
  const Quat q = n.rotation();
  return ToBt(p + q * Vec3::Scale(cs.collider->center(), n.lossyScale()), q);
}

void PhysicsWorld::Impl::SyncFromNodes() {
  // Anything destroyed since the last step leaves the world now, before Bullet sees it again.
  for (size_t i = 0; i < bodies.size();) {
    RigidBody& b = *bodies[i]->body;
    if (b.destroyed()) {
      RemoveBody(b);
      b.world_ = nullptr;
      continue;
    }
    ++i;
  }
  for (size_t i = 0; i < standalone.size();) {
    Collider& c = *standalone[i]->collider;
    if (c.destroyed()) {
      RemoveCollider(c);
      c.world_ = nullptr;
      continue;
    }
    ++i;
  }
  Flush();
  for (auto& owned : bodies) {
    BodyState& bs = *owned;
    btRigidBody& rb = *bs.rb;
    const Node& n = bs.body->node();
    const Vec3 p = n.position();
    const Quat q = n.rotation();
    if (p != bs.lastPosition || !(q == bs.lastRotation)) {
      // Moved by code: the body jumps there (a kinematic one moves, for its push;
      // not the first time, as a ragdoll handed back to its animation would sweep
      // its bones up from the ground at speed and bat away what lies there).
      bs.SetNodePose(ToBt(p, q), !bs.body->isKinematic() || bs.jumpToNode);
      if (!bs.body->isKinematic()) rb.activate(true);
      world.updateSingleAabb(&rb);
      bs.lastPosition = p;
      bs.lastRotation = q;
    }
    if (bs.hasMovePosition || bs.hasMoveRotation) {
      // Only kinematic bodies show it on their node; dynamic ones write theirs anyway.
      btTransform t = bs.NodePose();
      if (bs.hasMovePosition) t.setOrigin(ToBt(bs.movePosition));
      if (bs.hasMoveRotation) t.setRotation(ToBt(bs.moveRotation));
      bs.SetNodePose(t, !bs.body->isKinematic());
      if (!bs.body->isKinematic()) rb.activate(true);
      world.updateSingleAabb(&rb);
      bs.hasMovePosition = bs.hasMoveRotation = false;
      bs.movedByCode = true;
    }
    bs.jumpToNode = false;
    bs.preStepVelocity = FromBt(rb.getLinearVelocity());
  }
  SyncStandalone();
}

void PhysicsWorld::Impl::SyncStandalone() {
  for (ColliderState* cs : standalone) {
    const Node& n = cs->collider->node();
    const Vec3 p = n.position();
    const Quat q = n.rotation();
    if (p == cs->lastPosition && q == cs->lastRotation) continue;
    cs->object->setWorldTransform(StandaloneTransform(*cs));
    world.updateSingleAabb(cs->object.get());
    if (cs->isStatic) WakeTouching(cs->object.get());
    cs->lastPosition = p;
    cs->lastRotation = q;
  }
}

void PhysicsWorld::Impl::WriteToNodes() {
  order.clear();
  for (auto& owned : bodies) {
    BodyState& bs = *owned;
    if (bs.body->isKinematic()) {
      // A kinematic body moved by MovePosition shows it on its node.
      if (bs.movedByCode) order.push_back({Depth(bs.body->node()), &bs});
      bs.movedByCode = false;
      continue;
    }
    if (!bs.rb->isActive() && bs.rb->getActivationState() == ISLAND_SLEEPING) continue;
    order.push_back({Depth(bs.body->node()), &bs});
  }
  // Parents first: a child's world pose is written against its parent's new one.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, bs] : order) {
    const btTransform t = bs->NodePose();
    Node& n = bs->body->node();
    n.position(FromBt(t.getOrigin()));
    n.rotation(FromBt(t.getRotation()));
    bs->lastPosition = n.position();
    bs->lastRotation = n.rotation();
  }
}

}  // namespace engine
