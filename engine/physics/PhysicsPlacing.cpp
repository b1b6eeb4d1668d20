// Colliders into and out of the world: a collider joins the body above it or stands
// alone, and what was registered waits until the next flush places it.

#include "engine/physics/PhysicsWorldImpl.h"

#include <numeric>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VectorRemoval.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::SwapRemove;

namespace {

// Above this many objects arriving at once, they go into Bullet's box tree spread out.
constexpr size_t kOrderedBatch = 256;
constexpr size_t kSpreadStride = 7919;

}  // namespace

RigidBody* PhysicsWorld::Impl::FindBodyFor(const Collider& c) const {
  for (const Node* n = &c.node(); n; n = n->parent()) {
    const auto [first, last] = bodiesByObject.equal_range(&n->sceneObject());
    for (auto it = first; it != last; ++it) {
      if (!it->second->destroyed()) return it->second;
    }
  }
  return nullptr;
}

// The collider's state: its spare one when its shape is still what it would be made
// now (reset, keeping the shape and standalone object), or a new one.
std::unique_ptr<ColliderState> PhysicsWorld::Impl::StateFor(Collider& c) {
  std::unique_ptr<ColliderState> spare = std::move(c.spare_);
  if (spare && spare->shape && spare->spec == detail::SpecOf(c)) {
    ColliderState fresh;
    fresh.spec = spare->spec;
    fresh.shape = std::move(spare->shape);
    fresh.object = std::move(spare->object);
    fresh.isController = fresh.spec.kind == detail::ShapeSpec::Kind::Controller;
    *spare = std::move(fresh);
    spare->collider = &c;
    return spare;
  }
  auto made = std::make_unique<ColliderState>();
  made->collider = &c;
  if (!BuildShape(c, *made)) return nullptr;
  return made;
}

void PhysicsWorld::Impl::PlaceCollider(Collider& c) {
  c.pending_ = false;
  std::unique_ptr<ColliderState> owned = StateFor(c);
  if (!owned) return;
  ColliderState& cs = *owned;
  cs.isTrigger = c.isTrigger();
  RigidBody* rb = FindBodyFor(c);
  cs.attached = rb;
  const bool isMesh = dynamic_cast<MeshCollider*>(&c) != nullptr;
  if (rb && !cs.isTrigger && !cs.isController && !isMesh) {
    BodyState& bs = *rb->state_;
    const Node& bn = rb->node();
    const Quat bodyRot = bn.rotation();
    const Node& cn = c.node();
    const Quat rot = cn.rotation();
    const Vec3 pos = cn.position() + rot * Vec3::Scale(c.center(), cn.lossyScale());
    const Quat inv = Quat::Inverse(bodyRot);
    cs.childIndex = bs.compound->getNumChildShapes();
    bs.compound->addChildShape(ToBt(inv * (pos - bn.position()), inv * rot), cs.shape.get());
    cs.bodySlot = bs.colliders.size();
    bs.colliders.push_back(&cs);
    cs.body = &bs;
    cs.object.reset();  // it stood alone before (it was a trigger)
    MarkShapeDirty(bs);
  } else {
    if (cs.object) {
      detail::Remake(*cs.object);
    } else {
      cs.object = std::make_unique<btCollisionObject>();
    }
    btCollisionObject& o = *cs.object;
    o.setCollisionShape(cs.shape.get());
    o.setUserIndex(detail::kStandaloneObject);
    o.setUserPointer(&cs);
    cs.isStatic = !rb && !cs.isController;
    int flags = o.getCollisionFlags();
    if (cs.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (cs.isStatic) {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      o.setActivationState(DISABLE_DEACTIVATION);
    }
    o.setCollisionFlags(flags);
    o.setWorldTransform(StandaloneTransform(cs));
    cs.lastPosition = c.node().position();
    cs.lastRotation = c.node().rotation();
    arriving.push_back(&o);
    cs.standaloneSlot = standalone.size();
    standalone.push_back(&cs);
  }
  c.state_ = &cs;
  cs.slot = colliders.size();
  colliders.push_back(std::move(owned));
}

void PhysicsWorld::Impl::AddArrivingObjects() {
  // Bullet's box tree takes what arrives one by one and grows lopsided when thousands
  // of neighbours arrive in order (each insert then walks a long branch): a large batch
  // goes in spread out, in a fixed order so that runs stay reproducible.
  const size_t n = arriving.size();
  size_t stride = 1;
  if (n > kOrderedBatch) {
    stride = kSpreadStride;
    while (std::gcd(stride, n) != 1) ++stride;
  }
  for (size_t i = 0; i < n; ++i) {
    world.addCollisionObject(arriving[(i * stride) % n], btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
  }
  arriving.clear();
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  ColliderState* cs = c.state_;
  if (!cs) return;
  if (cs->body) {
    BodyState& bs = *cs->body;
    WakeTouching(bs.rb.get());
    if (bs.direct) {
      // Bullet holds this very shape: take the body out until the next flush gives it its new one.
      if (bs.rb->isInWorld()) world.removeRigidBody(bs.rb.get());
      bs.rb->setCollisionShape(bs.compound.get());
      bs.direct = false;
    }
    // Bullet moves the last child into the freed place.
    bs.compound->removeChildShapeByIndex(cs->childIndex);
    if (cs->childIndex < bs.compound->getNumChildShapes()) {
      static_cast<ColliderState*>(bs.compound->getChildShape(cs->childIndex)->getUserPointer())->childIndex =
          cs->childIndex;
    }
    SwapRemove(bs.colliders, cs->bodySlot, [](ColliderState* moved, size_t i) { moved->bodySlot = i; });
    MarkShapeDirty(bs);
  } else if (cs->object) {
    WakeTouching(cs->object.get());
    world.removeCollisionObject(cs->object.get());
    SwapRemove(standalone, cs->standaloneSlot, [](ColliderState* moved, size_t i) { moved->standaloneSlot = i; });
  }
  c.state_ = nullptr;
  std::unique_ptr<ColliderState> kept = std::move(colliders[cs->slot]);
  SwapRemove(colliders, cs->slot, [](const std::unique_ptr<ColliderState>& moved, size_t i) { moved->slot = i; });
  // A mesh's triangle data is large and static geometry seldom comes back: it goes.
  if (kept->spec.kind != detail::ShapeSpec::Kind::Mesh) c.spare_ = std::move(kept);
}

void PhysicsWorld::Impl::Flush() {
  if (!dirty) return;
  dirty = false;
  // Bodies first, so that colliders placed after them find them.
  while (!pendingBodies.empty()) {
    scratchBodies.clear();
    scratchBodies.swap(pendingBodies);
    for (const Ref<RigidBody>& ref : scratchBodies) {
      RigidBody* b = ref.get();
      if (!b || !b->pending_) continue;
      if (b->destroyed() || !b->isActiveAndEnabled()) {
        b->pending_ = false;
        continue;
      }
      CreateBody(*b);
    }
  }
  while (!pendingColliders.empty()) {
    scratchPending.clear();
    scratchPending.swap(pendingColliders);
    for (const Ref<Collider>& ref : scratchPending) {
      Collider* c = ref.get();
      if (!c || !c->pending_) continue;
      if (c->destroyed() || !c->isActiveAndEnabled()) {
        c->pending_ = false;
        continue;
      }
      PlaceCollider(*c);
    }
  }
  scratchBodies.clear();
  scratchPending.clear();
  AddArrivingObjects();
  for (BodyState* bs : dirtyBodies) {
    bs->shapeDirty = false;
    ApplyBodyProperties(*bs);
    // Joints on it were made against its old frame.
    for (size_t i = 0; i < joints.size();) {
      if (joints[i]->a == bs->body || joints[i]->b == bs->body) {
        Joint* j = joints[i]->joint;
        DisconnectJoint(*j);
        j->pending_ = true;
        pendingJoints.push_back(j);
        jointsDue = true;
        continue;
      }
      ++i;
    }
    if (bs->rb->getBroadphaseHandle()) {
      world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(bs->rb->getBroadphaseHandle(), &dispatcher);
    }
  }
  dirtyBodies.clear();
  if (jointsDue && !pendingJoints.empty()) {
    scratchJoints.clear();
    scratchJoints.swap(pendingJoints);
    for (Joint* j : scratchJoints) {
      if (!j->pending_) continue;
      if (j->destroyed() || !j->isActiveAndEnabled()) {
        j->pending_ = false;
        continue;
      }
      ConnectJoint(*j);
      if (j->pending_) pendingJoints.push_back(j);  // its bodies are not there yet
    }
  }
  jointsDue = false;
}

}  // namespace engine
