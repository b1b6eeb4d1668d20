#pragma once
// The collision world's queries as the public queries and the character controller
// use them: rays, convex sweeps and overlaps over the colliders in the world, filtered
// by layer, by trigger and by a subtree to leave out (the querying object's own).

#include "engine/core/Layers.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

// Whether a query sees `cs`.
bool LeafPasses(const ColliderState* cs, LayerMask mask, bool hitTriggers, const Node* excludeSubtree);

// A hit normal in world space, made unit length into `normal`; false when it does not
// stop a motion along `direction` (degenerate, or a surface slid along or moved away
// from). The second form takes a sweep's hit as Bullet reports it.
inline bool StoppingNormal(const btVector3& worldNormal, const btVector3& direction, btVector3& normal) {
  if (worldNormal.length2() < 1e-12f) return false;
  normal = worldNormal.normalized();
  return normal.dot(direction) <= -1e-4f;
}
inline bool StoppingNormal(const btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace,
                           const btVector3& direction, btVector3& normal) {
  const btVector3 world = normalInWorldSpace
                              ? hit.m_hitNormalLocal
                              : hit.m_hitCollisionObject->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
  return StoppingNormal(world, direction, normal);
}

struct SweepHit {
  ColliderState* leaf = nullptr;
  float fraction = 1;
  Vec3 point, normal;
};

struct OverlapVisitor {
  virtual ~OverlapVisitor() = default;
  // Return false to stop.
  virtual bool Visit(ColliderState& leaf, const btVector3& normalOnLeaf, float depth) = 0;
};

class ShapeQueries {
 public:
  explicit ShapeQueries(btCollisionWorld& world) : world_(world) {}

  btCollisionWorld& world() const { return world_; }

  // Bullet's own ray test, but boxes (most of a level's static geometry) are met with
  // a slab test instead of Bullet's general convex cast, at a tenth of its cost.
  void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& results) const;
  void SweepTest(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btCollisionWorld::ConvexResultCallback& results) const {
    world_.convexSweepTest(&shape, from, to, results);
  }
  // Sweeps `shape` from `from` to `to`; the nearest hit whose normal faces against the
  // motion. Hits at the very start are kept only when `keepStartHits`.
  bool Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, LayerMask mask,
             bool hitTriggers, const Node* excludeSubtree, bool keepStartHits, SweepHit& out) const;
  // Calls visitor.Visit for each leaf the convex shape overlaps; with `needDepth` it
  // also works out how deep (the normal points from the leaf towards the shape).
  void Overlap(const btConvexShape& shape, const btTransform& t, LayerMask mask, bool hitTriggers,
               const Node* excludeSubtree, OverlapVisitor& visitor, bool needDepth) const;
  // Puts a standalone object at `pose` at once, so that the next query sees it there
  // (the character controller's own object, between steps).
  void MoveObject(btCollisionObject& object, const btTransform& pose) const {
    object.setWorldTransform(pose);
    world_.updateSingleAabb(&object);
  }

 private:
  btCollisionWorld& world_;
};

}  // namespace engine::detail
