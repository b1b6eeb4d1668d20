/*
 * Speeds up the many short sweeps of a character's move by asking the broadphase once. Gather
 * lists the colliders near the capsule, and each later Sweep tests only those, with a direct
 * capsule test where one exists and Bullet's cast otherwise. When the list is absent, overfull or
 * too small for a sweep, the full world query answers instead, so Sweep can be called at any time.
 * The list is not refreshed by itself and needs a new Gather after colliders have moved or gone.
 */
#include "engine/physics/ControllerSweeps.h"

#include "engine/physics/CapsuleSweep.h"

namespace engine::detail {

namespace {

// Bullet's cast of one collider, taken as the world sweep takes its hits: the
// nearest (the first of equals) whose normal faces against the motion.
struct OneColliderCast : btCollisionWorld::ConvexResultCallback {
  btVector3 direction;
  btScalar fraction = 1;
  btVector3 normal, point;
  bool hit = false;

  explicit OneColliderCast(const btVector3& dir) : direction(dir) {}

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n;
    // A refused hit returns the old fraction, so Bullet goes on looking just as far as before. The
    // strict comparison keeps the first of two equal hits.
    if (!StoppingNormal(r, normalInWorldSpace, direction, n) || (hit && !(r.m_hitFraction < fraction))) {
      return m_closestHitFraction;
    }
    normal = n;
    fraction = r.m_hitFraction;
    // For a convex cast Bullet gives this point in world space, despite the field's name.
    point = r.m_hitPointLocal;
    hit = true;
    m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
};

}  // namespace

struct CandidateCollector : btBroadphaseAabbCallback {
  ControllerSweeps& sweeps;
  explicit CandidateCollector(ControllerSweeps& s) : sweeps(s) {}

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kStandaloneObject) {
      auto* leaf = static_cast<ColliderState*>(o->getUserPointer());
      sweeps.Add(*leaf, *o, *leaf->shape, o->getWorldTransform());
    } else if (o->getUserIndex() == kBodyObject) {
      // A body is one object in the broadphase but may hold many colliders, each of which is
      // tested and listed on its own.
      static_cast<const BodyState*>(o->getUserPointer())
          ->ForEachLeaf([&](ColliderState& leaf, const btCollisionShape& shape, const btTransform& t) {
            sweeps.Add(leaf, *o, shape, t);
          });
    }
    // Asks for the search to end once the list is full; Add also turns away anything that still
    // comes.
    return !sweeps.overflow_;
  }
};

ControllerSweeps::ControllerSweeps(const ShapeQueries& queries, const btCapsuleShape& shape, LayerMask mask,
                                   const Node* self)
    : queries_(queries), shape_(shape), mask_(mask), self_(self) {
  halfExtents_ = btVector3(shape.getRadius(), shape.getRadius(), shape.getRadius());
  // getHalfHeight leaves out the caps: radius 0.5 and half height 0.5 along y give half extents
  // (0.5, 1, 0.5).
  halfExtents_[shape.getUpAxis()] += shape.getHalfHeight();
}

void ControllerSweeps::CapsuleBounds(const btVector3& center, btVector3& lo, btVector3& hi) const {
  lo = center - halfExtents_;
  hi = center + halfExtents_;
}

void ControllerSweeps::Gather(const btVector3& center, btScalar reach) {
  CapsuleBounds(center, lo_, hi_);
  // `reach` should cover the farthest the capsule will get from `center` in the sweeps to come, as
  // one that leaves this box gains nothing from the list.
  const btVector3 grow(reach, reach, reach);
  lo_ -= grow;
  hi_ += grow;
  count_ = 0;
  overflow_ = false;
  gathered_ = true;
  CandidateCollector collector(*this);
  queries_.world().getBroadphase()->aabbTest(lo_, hi_, collector);
}

void ControllerSweeps::Add(ColliderState& leaf, btCollisionObject& object, const btCollisionShape& shape,
                           const btTransform& pose) {
  if (overflow_ || !LeafPasses(&leaf, mask_, false, self_)) return;
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  // The broadphase box of a body covers all its leaves, so each leaf's own box is tested here.
  if (!TestAabbAgainstAabb2(lo_, hi_, lo, hi)) return;
  if (count_ == kMaxCandidates) {
    // An incomplete list could let the capsule pass through whatever was left out, so the flag
    // makes Sweep ignore the list altogether.
    overflow_ = true;
    return;
  }
  candidates_[static_cast<size_t>(count_++)] = {&leaf, &object, &shape, pose, lo, hi};
}

bool ControllerSweeps::Sweep(const btVector3& from, const btVector3& to, SweepHit& out) const {
  const btVector3 motion = to - from;
  // Less than a millionth of a unit of motion has no dependable direction to normalize.
  if (motion.length2() < 1e-12f) return false;
  btVector3 lo, hi, toLo, toHi;
  CapsuleBounds(from, lo, hi);
  CapsuleBounds(to, toLo, toHi);
  lo.setMin(toLo);
  hi.setMax(toHi);
  const auto pose = [](const btVector3& c) { return btTransform(btQuaternion::getIdentity(), c); };
  // The whole path must lie in the gathered box. With radius 0.5 and reach 1 around x = 0 the box
  // ends at 1.5, so a sweep to x = 1.2, which touches 1.7, goes to the world query.
  const bool inside = lo.x() >= lo_.x() && lo.y() >= lo_.y() && lo.z() >= lo_.z() && hi.x() <= hi_.x() &&
                      hi.y() <= hi_.y() && hi.z() <= hi_.z();
  if (!gathered_ || overflow_ || !inside) {
    return queries_.Sweep(shape_, pose(from), pose(to), mask_, false, self_, true, out);
  }

  const btVector3 direction = motion.normalized();
  btVector3 axis(0, 0, 0);
  axis[shape_.getUpAxis()] = shape_.getHalfHeight() * 2;
  // The capsule is given as the centre of its lower cap, the vector to the upper one and the
  // radius.
  const CapsuleCore capsule{from - axis * 0.5f, axis, shape_.getRadius()};
  bool found = false;
  btScalar best = 1;
  for (int i = 0; i < count_; ++i) {
    const Candidate& c = candidates_[static_cast<size_t>(i)];
    if (!TestAabbAgainstAabb2(lo, hi, c.lo, c.hi)) continue;
    CapsuleContact contact;
    CapsuleSweepResult r = SweepCapsule(capsule, motion, *c.shape, c.pose, contact);
    if (r == CapsuleSweepResult::NotHandled) {
      OneColliderCast cast(direction);
      // Starting from the best fraction so far lets Bullet drop anything farther away.
      cast.m_closestHitFraction = best;
      btCollisionWorld::objectQuerySingle(&shape_, pose(from), pose(to), c.object, c.shape, c.pose, cast, 0);
      if (!cast.hit) continue;
      contact.fraction = cast.fraction;
      contact.normal = cast.normal;
      contact.point = cast.point;
      r = CapsuleSweepResult::Hit;
    }
    if (r != CapsuleSweepResult::Hit || !(contact.fraction < best)) continue;
    // As the world sweep takes them: the nearest hit whose normal faces the motion.
    btVector3 n;
    // `best` is lowered only after this test, so a surface facing along the motion cannot hide a
    // farther one that does stop the capsule.
    if (!StoppingNormal(contact.normal, direction, n)) continue;
    best = contact.fraction;
    out.leaf = c.leaf;
    out.fraction = contact.fraction;
    out.point = FromBt(contact.point);
    out.normal = FromBt(n);
    found = true;
  }
  return found;
}

}  // namespace engine::detail
