/*
 * Compares the pairs of colliders touching after a step with those of the step before and tells
 * both sides about the new ones. Gather filters Bullet's manifolds into pairs, sorts them by key
 * and records an event for each key that was absent last time; Deliver then runs the callbacks.
 * Everything a callback needs is copied into the events first, so Deliver never goes back to the
 * manifolds. Gather has to run each step, since the key list it leaves behind is what the next one
 * compares against.
 */
#include "engine/physics/ContactReporter.h"

#include <algorithm>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RigidBody.h"

namespace engine::detail {

ContactReporter::ContactReporter() {
  pairs_.reserve(256);
  previousKeys_.reserve(256);
  currentKeys_.reserve(256);
  events_.reserve(64);
}

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kTouchDistance = 0.01f;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  // Makes the key the same whichever way round the pair comes: (7, 3) and (3, 7) both give 3 in
  // the high half and 7 in the low half. Sorting by key therefore orders pairs by the smaller id,
  // then the larger.
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

void DeliverCollision(Collider& self, const Collision& collision) {
  auto send = [&](SceneObject& o) {
    // Goes by index and reads the size anew each time, because a callback may add or remove
    // components and would invalidate an iterator.
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (!c->destroyed() && c->isActiveAndEnabled()) c->OnCollisionEnter(collision);
    }
  };
  SceneObject& own = self.sceneObject();
  send(own);
  // A body further up the hierarchy is told as well; one on the collider's own object was already
  // reached by the first send.
  if (RigidBody* rb = self.attachedRigidbody(); rb && &rb->sceneObject() != &own && !rb->destroyed()) {
    send(rb->sceneObject());
  }
}

void DeliverTrigger(Collider& self, Collider& other) {
  auto send = [&](SceneObject& o) {
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      // Checked before each component, as the one before it may have destroyed the other collider.
      if (other.destroyed()) return;
      if (!c->destroyed() && c->isActiveAndEnabled()) c->OnTriggerEnter(other);
    }
  };
  SceneObject& own = self.sceneObject();
  send(own);
  if (RigidBody* rb = self.attachedRigidbody(); rb && &rb->sceneObject() != &own && !rb->destroyed()) {
    send(rb->sceneObject());
  }
}

}  // namespace

void ContactReporter::Gather(btDispatcher& dispatcher, const LayerMatrix& matrix) {
  pairs_.clear();
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    // Bullet keeps a manifold while the bounding boxes overlap, even with no contact point in it.
    if (n == 0) continue;
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    // The first point's index picks the leaf, so a manifold is credited to one pair of colliders.
    ColliderState* a = LeafOf(oa, m->getContactPoint(0).m_index0);
    ColliderState* b = LeafOf(ob, m->getContactPoint(0).m_index1);
    if (!a || !b || a == b) continue;
    if (a->collider->destroyed() || b->collider->destroyed()) continue;
    const bool trigger = a->isTrigger || b->isTrigger;
    // The character controller reports its own contacts while it moves.
    if (!trigger && (a->isController || b->isController)) continue;
    if (!matrix.Collide(a->collider->sceneObject().layer(), b->collider->sceneObject().layer())) continue;
    float closest = BT_LARGE_FLOAT;
    for (int k = 0; k < n; ++k) closest = std::min(closest, m->getContactPoint(k).getDistance());
    // A solid pair 0.005 apart counts as touching, but a trigger has to be reached or overlapped.
    if (closest > (trigger ? 0.0f : kTouchDistance)) continue;
    pairs_.push_back({PairKey(a->collider->id(), b->collider->id()), m, a, b, trigger});
  }
  // The order serves three ends: equal keys become neighbours, the key list can be searched by
  // halves at the next step, and events come out in a repeatable order.
  std::sort(pairs_.begin(), pairs_.end(), [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });

  events_.clear();
  currentKeys_.clear();
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const PairRecord& p = pairs_[i];
    if (i > 0 && pairs_[i - 1].key == p.key) continue;  // one report per pair of colliders
    currentKeys_.push_back(p.key);
    // The pair touched at the last step too, so it is no news. Its key was still recorded above;
    // otherwise it would be reported again next time.
    if (std::binary_search(previousKeys_.begin(), previousKeys_.end(), p.key)) continue;
    events_.emplace_back();
    ContactEvent& e = events_.back();
    e.trigger = p.trigger;
    e.a = Ref<Collider>(p.a->collider);
    e.b = Ref<Collider>(p.b->collider);
    if (p.trigger) continue;
    // Which side of the manifold is which collider.
    const bool aIsBody0 = LeafOf(p.manifold->getBody0(), p.manifold->getContactPoint(0).m_index0) == p.a;
    auto velocityOf = [](const ColliderState* cs) {
      // The velocity from before the step is used because the solver has already changed the
      // current one. A collider without a body counts as still.
      if (cs->body) return cs->body->preStepVelocity;
      return Vec3{};
    };
    const Vec3 va = velocityOf(p.a);
    const Vec3 vb = velocityOf(p.b);
    auto fill = [&](Collision& c, const ColliderState* self, const ColliderState* other, bool selfIsBody0,
                    const Vec3& vSelf, const Vec3& vOther) {
      c.collider = Ref<Collider>(other->collider);
      c.rigidbody = Ref<RigidBody>(other->attached);
      c.node = Ref<Node>(&other->collider->node());
      c.thisCollider = Ref<Collider>(self->collider);
      // A body moving at (3, 0, 0) into a wall sees (-3, 0, 0), and the wall's side sees (3, 0,
      // 0).
      c.relativeVelocity = vOther - vSelf;
      c.contactCount = 0;
      const int n = std::min(p.manifold->getNumContacts(), Collision::kMaxContacts);
      for (int k = 0; k < n; ++k) {
        const btManifoldPoint& mp = p.manifold->getContactPoint(k);
        ContactPoint& cp = c.contacts[static_cast<size_t>(c.contactCount++)];
        // Bullet's normal points from body1 towards body0.
        cp.normal = selfIsBody0 ? FromBt(mp.m_normalWorldOnB) : -FromBt(mp.m_normalWorldOnB);
        // Either way this is the point on the other collider's surface.
        cp.point = FromBt(selfIsBody0 ? mp.getPositionWorldOnB() : mp.getPositionWorldOnA());
        cp.separation = mp.getDistance();
      }
    };
    fill(e.forA, p.a, p.b, aIsBody0, va, vb);
    fill(e.forB, p.b, p.a, !aIsBody0, vb, va);
  }
  // This step's keys become the ones to compare with; swapping keeps both buffers' room.
  previousKeys_.swap(currentKeys_);
}

void ContactReporter::Deliver() {
  for (ContactEvent& e : events_) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.trigger) {
      DeliverTrigger(*a, *b);
      // The first side's callbacks may have destroyed either collider, so both handles are looked
      // up again.
      if (e.a.get() && e.b.get()) DeliverTrigger(*b, *a);
    } else {
      DeliverCollision(*a, e.forA);
      if (e.a.get() && e.b.get()) DeliverCollision(*b, e.forB);
    }
  }
  // Keep the buffer's room but let go of the handles.
  for (ContactEvent& e : events_) {
    e.a.reset();
    e.b.reset();
  }
}

}  // namespace engine::detail
