#pragma once
// The sweeps of one character-controller move. A move sweeps its capsule several
// times (up, sideways with slides, down) over a small stretch of the world, so what
// lies there is looked up in the broadphase once, and each sweep then meets only
// those colliders: boxes, spheres and capsules in closed form (CapsuleSweep.h),
// anything else through Bullet's cast of that one collider. A sweep that leaves the
// stretch looked up, or a crowd too big to keep, goes to Bullet's world sweep.

#include <array>

#include "engine/core/Layers.h"
#include "engine/physics/ShapeQueries.h"

namespace engine::detail {

class ControllerSweeps {
 public:
  static constexpr int kMaxCandidates = 32;

  // Sweeps of `shape` (an upright capsule) that see the colliders on `mask`, leave out
  // triggers and the subtree of `self`, and keep hits at their very start.
  ControllerSweeps(const ShapeQueries& queries, const btCapsuleShape& shape, LayerMask mask, const Node* self);

  // Looks up what the capsule centred at `center` can meet while it moves less than
  // `reach` from there.
  void Gather(const btVector3& center, btScalar reach);
  // As ShapeQueries::Sweep for a capsule centred at `from` going to `to`.
  bool Sweep(const btVector3& from, const btVector3& to, SweepHit& out) const;

 private:
  struct Candidate {
    ColliderState* leaf = nullptr;
    btCollisionObject* object = nullptr;
    const btCollisionShape* shape = nullptr;
    btTransform pose;
    btVector3 lo, hi;
  };
  friend struct CandidateCollector;

  void Add(ColliderState& leaf, btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose);
  void CapsuleBounds(const btVector3& center, btVector3& lo, btVector3& hi) const;

  const ShapeQueries& queries_;
  const btCapsuleShape& shape_;
  LayerMask mask_;
  const Node* self_;
  btVector3 halfExtents_;
  bool gathered_ = false;
  bool overflow_ = false;
  btVector3 lo_, hi_;  // the stretch looked up
  std::array<Candidate, kMaxCandidates> candidates_;
  int count_ = 0;
};

}  // namespace engine::detail
