// The world's queries: rays, shape sweeps and overlaps. Results go straight into the
// caller's buffer; nothing here allocates.

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeQueries.h"

namespace engine {

using detail::ColliderState;
using detail::LeafPasses;
using detail::OverlapVisitor;
using detail::StoppingNormal;
using detail::SweepHit;

namespace {

// Written as !(maxDistance > 0) so that NaN gives 0 as well as zero and negative distances; the
// casts below answer a length of 0 with no hit. Infinity and anything beyond kUnboundedDistance
// are cut to that limit, because the length is multiplied into an end point.
float QueryLength(float maxDistance) {
  if (!(maxDistance > 0)) return 0;
  return std::isinf(maxDistance) ? PhysicsWorld::kUnboundedDistance
                                 : std::min(maxDistance, PhysicsWorld::kUnboundedDistance);
}

// The leaf's collider must not be null; the collectors put each leaf through LeafPasses first.
// `distance` is a world length, so callers convert Bullet's fraction before they call.
void Fill(RaycastHit& hit, ColliderState& leaf, const Vec3& point, const Vec3& normal, float distance) {
  hit.collider = Ref<Collider>(leaf.collider);
  hit.node = Ref<Node>(&leaf.collider->node());
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
}

// A capsule of `radius` whose end spheres sit at p0 and p1, as a Bullet shape and pose.
struct CapsuleQuery {
  btCapsuleShape shape;
  btTransform pose;
  // Bullet's capsule lies along its y axis and its height is the distance between the sphere
  // centres, so ends at (0,1,0) and (0,3,0) give height 2 and a pose centred at (0,2,0). Ends that
  // coincide leave no axis to turn to: the rotation stays identity and the shape is in effect a
  // sphere. A zero or negative radius is raised to 0.0001.
  CapsuleQuery(const Vec3& p0, const Vec3& p1, float radius) : shape(std::max(radius, 0.0001f), (p1 - p0).magnitude()) {
    const Vec3 axis = p1 - p0;
    const Quat q = axis.sqrMagnitude() > 1e-12f ? Quat::FromToRotation(Vec3::up(), axis) : Quat::identity();
    pose = ToBt((p0 + p1) * 0.5f, q);
  }
};

// Bullet's sweeps stop within about a millimetre of a surface, and a shape that starts
// that close is reported at fraction 0, just like one that starts inside. The public
// casts therefore start a little behind the caller's start: a surface the shape only
// touches is then hit (at distance 0), while one it really starts inside is still left
// out.
constexpr float kCastBackOff = 0.005f;

// A capsule cast over `length` along the unit vector `dir`, started kCastBackOff early.
struct CapsuleCastQuery {
  // Must stay declared before `to`, which is initialised from capsule.pose.
  CapsuleQuery capsule;
  btTransform to;
  // Length of the whole sweep, back-off included; Bullet's fractions are fractions of this. With
  // length 2 it is 2.005, and a hit at fraction 0.5 is 1.0025 - 0.005 = 0.9975 from the caller's
  // start.
  float span;
  CapsuleCastQuery(const Vec3& p0, const Vec3& p1, float radius, const Vec3& dir, float length)
      : capsule(p0 - dir * kCastBackOff, p1 - dir * kCastBackOff, radius),
        to(capsule.pose),
        span(length + kCastBackOff) {
    // Only the origin moves and the rotation stays that of the start, so the sweep is a pure
    // translation. It ends exactly `length` past the caller's start, as the back-off is in both
    // the start and the span.
    to.setOrigin(capsule.pose.getOrigin() + ToBt(dir * span));
  }
  // How far from the caller's start the shape travels to a hit at `fraction`.
  float Distance(float fraction) const { return std::max(0.0f, fraction * span - kCastBackOff); }
};

// Turns the hits of a ray walk into RaycastHit records in the caller's buffer. With nearestOnly it
// keeps a single record in out[0], so `out` must hold at least one; otherwise it keeps one record
// per collider for as long as there is room.
struct RayCollector : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  bool triggers;
  btVector3 from, to;
  // World length from `from` to `to`; it turns hit fractions into distances.
  float length;
  std::span<RaycastHit> out;
  bool nearestOnly;
  int count = 0;

  RayCollector(LayerMask m, bool t, const btVector3& f, const btVector3& e, float len, std::span<RaycastHit> o,
               bool nearest)
      : mask(m), triggers(t), from(f), to(e), length(len), out(o), nearestOnly(nearest) {}

  // A standalone object has one collider and can be filtered here, before any shape is tested. A
  // body's colliders may differ in layer, so a body is let through whole and each leaf is filtered
  // in addSingleResult.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == detail::kStandaloneObject) {
      return LeafPasses(static_cast<const ColliderState*>(o->getUserPointer()), mask, triggers, nullptr);
    }
    return o->getUserIndex() == detail::kBodyObject;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child index in m_triangleIndex. Without shape info,
    // as for the boxes RayWalk reports itself, there is no child and LeafOf gets -1.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* leaf = detail::LeafOf(r.m_collisionObject, child);
    // Returning the limit unchanged makes the ray go on past a collider that does not count.
    if (!LeafPasses(leaf, mask, triggers, nullptr)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const float f = r.m_hitFraction;
    const Vec3 point = FromBt(from.lerp(to, f));
    const Vec3 normal = FromBt(n.normalized());
    if (nearestOnly) {
      // The count == 0 part admits a first hit whose fraction equals the starting limit of 1,
      // which the comparison alone would refuse.
      if (f < m_closestHitFraction || count == 0) {
        Fill(out[0], *leaf, point, normal, f * length);
        count = 1;
        // Lowering the limit lets RayWalk and Bullet's own tests drop whatever lies farther away.
        m_closestHitFraction = f;
        m_collisionObject = r.m_collisionObject;
      }
      return m_closestHitFraction;
    }
    // One record per collider (a ray crosses a mesh in several triangles): keep the nearest.
    for (int i = 0; i < count; ++i) {
      if (out[static_cast<size_t>(i)].collider.get() == leaf->collider) {
        if (f * length < out[static_cast<size_t>(i)].distance)
          Fill(out[static_cast<size_t>(i)], *leaf, point, normal, f * length);
        return m_closestHitFraction;
      }
    }
    // In this mode the limit is never lowered, so records stay in the order the walk met the
    // colliders, not by distance. Once the buffer is full new colliders are dropped, though those
    // already listed can still be moved to a nearer hit.
    if (static_cast<size_t>(count) < out.size())
      Fill(out[static_cast<size_t>(count++)], *leaf, point, normal, f * length);
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;
  }
};

// The sweep counterpart of RayCollector. It has two modes: Sweep uses it for the nearest hit in
// `best`, CapsuleCastAll for a list of hits in `all`.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  LayerMask mask;
  bool triggers;
  // Colliders under this node are skipped; null skips none.
  const Node* exclude;
  btVector3 direction;
  bool keepStartHits;
  // Every hit into `all` when set (their distances by `cast`); otherwise the nearest
  // into `best`.
  std::span<RaycastHit>* all = nullptr;
  // Must be set whenever `all` is, since the records take their distances from it.
  const CapsuleCastQuery* cast = nullptr;
  int count = 0;
  SweepHit best;

  SweepCollector(LayerMask m, bool t, const Node* ex, const btVector3& dir, bool keep)
      : mask(m), triggers(t), exclude(ex), direction(dir), keepStartHits(keep) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == detail::kStandaloneObject) {
      return LeafPasses(static_cast<const ColliderState*>(o->getUserPointer()), mask, triggers, exclude);
    }
    return o->getUserIndex() == detail::kBodyObject;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* leaf = detail::LeafOf(r.m_hitCollisionObject, child);
    if (!LeafPasses(leaf, mask, triggers, exclude)) return m_closestHitFraction;
    btVector3 n;
    // StoppingNormal both decides whether the hit counts and fills in n, so n may be read only
    // after it returns true.
    if (!StoppingNormal(r, normalInWorldSpace, direction, n)) return m_closestHitFraction;
    // Fraction 0 means the shape was already at the surface or inside when the sweep began.
    // Dropping such a hit without lowering the limit lets the sweep go on to what lies ahead.
    if (!keepStartHits && r.m_hitFraction <= 0) return m_closestHitFraction;
    if (all) {
      for (int i = 0; i < count; ++i) {
        if ((*all)[static_cast<size_t>(i)].collider.get() == leaf->collider) return m_closestHitFraction;
      }
      if (static_cast<size_t>(count) < all->size()) {
        Fill((*all)[static_cast<size_t>(count++)], *leaf, FromBt(r.m_hitPointLocal), FromBt(n),
             cast->Distance(r.m_hitFraction));
      }
      // The limit stays as it was, so colliders behind this one are still reported.
      return m_closestHitFraction;
    }
    // The test for a leaf admits the first hit whatever its fraction; after that only a strictly
    // nearer one replaces it, so of two equal hits the first stays.
    if (!best.leaf || r.m_hitFraction < best.fraction) {
      best.leaf = leaf;
      best.fraction = r.m_hitFraction;
      best.point = FromBt(r.m_hitPointLocal);
      best.normal = FromBt(n);
      m_closestHitFraction = r.m_hitFraction;
    }
    return m_closestHitFraction;
  }
};

// Signed distance between two convex shapes (negative while they overlap) and the
// normal on b, pointing from b towards a.
struct Separation {
  bool found = false;
  btVector3 normal{0, 1, 0};
  btScalar distance = BT_LARGE_FLOAT;
};

// GJK finds the closest points, and the penetration solver takes over when the shapes overlap too
// deeply for it. That makes this the dearer test, used only when the caller needs depth and
// normal. If Bullet reports no point, `found` stays false and the distance means nothing.
Separation ConvexSeparation(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                            const btTransform& tb) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = ta;
  input.m_transformB = tb;
  struct Result : btDiscreteCollisionDetectorInterface::Result {
    Separation s;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normal, const btVector3&, btScalar dist) override {
      // Keeps the smallest distance, which for overlapping shapes is the deepest. The starting
      // value is so large that the first point reported is taken.
      if (dist < s.distance) {
        s.found = true;
        s.normal = normal;
        s.distance = dist;
      }
    }
  } result;
  gjk.getClosestPoints(input, result, nullptr);
  return result.s;
}

// Whether two convex shapes touch, without working out how deep: GJK on the shapes'
// cores, then their margins.
bool ConvexTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btGjkEpaSolver2::sResults results;
  // GJK needs a direction to start from. Shapes with the same origin would give a zero vector, so
  // the x axis stands in.
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess.length2() > 0 ? guess : btVector3(1, 0, 0), results)) {
    return true;  // the cores overlap
  }
  // The distance is between the cores, without margins. With margins of 0.5 and 0.04, cores up to
  // 0.54 apart count as touching.
  return results.distance <= a.getMargin() + b.getMargin();
}

// Tests the query shape against a mesh one triangle at a time and sums the answers up in one hit
// for the whole mesh. The triangles come in the mesh's own frame, and meshPose places them in the
// world.
struct TriangleOverlap : btTriangleCallback {
  const btConvexShape& query;
  btTransform queryPose;
  btTransform meshPose;
  bool hit = false;
  btVector3 normal{0, 1, 0};
  float depth = 0;

  bool needDepth;

  TriangleOverlap(const btConvexShape& q, const btTransform& qp, const btTransform& mp, bool depth)
      : query(q), queryPose(qp), meshPose(mp), needDepth(depth) {}

  void processTriangle(btVector3* tri, int, int) override {
    // Bullet goes on calling for the remaining triangles, so once a touch is known this makes
    // those calls cheap.
    if (hit && !needDepth) return;
    btTriangleShape triangle(tri[0], tri[1], tri[2]);
    // A triangle shape starts with Bullet's default margin, which would make the mesh thicker than
    // its surface and report touches too early.
    triangle.setMargin(0);
    if (!needDepth) {
      hit = ConvexTouch(query, queryPose, triangle, meshPose);
      return;
    }
    const Separation r = ConvexSeparation(query, queryPose, triangle, meshPose);
    // Distances are negative while overlapping, so the smaller one is the deeper: after -0.01, a
    // triangle at -0.03 replaces it. Exactly 0 counts as an overlap.
    if (r.found && r.distance <= 0 && (!hit || r.distance < depth)) {
      hit = true;
      depth = r.distance;
      normal = r.normal;
    }
  }
};

// Takes objects from the broadphase, breaks bodies into their colliders and reports the
// overlapping ones to the visitor. It holds the query shape and the visitor by reference, so both
// must outlive the walk.
struct AabbVisitor : btBroadphaseAabbCallback {
  const btConvexShape& query;
  btTransform pose;
  btVector3 aabbMin, aabbMax;
  LayerMask mask;
  bool triggers;
  const Node* exclude;
  OverlapVisitor& visitor;
  bool needDepth;
  bool stop = false;

  AabbVisitor(const btConvexShape& q, const btTransform& p, LayerMask m, bool t, const Node* ex, OverlapVisitor& v,
              bool depth)
      : query(q), pose(p), mask(m), triggers(t), exclude(ex), visitor(v), needDepth(depth) {
    // Worked out here because Overlap hands these same bounds to the broadphase.
    query.getAabb(pose, aabbMin, aabbMax);
  }

  void TestLeaf(ColliderState& leaf, const btCollisionShape& shape, const btTransform& t) {
    if (stop || !LeafPasses(&leaf, mask, triggers, exclude)) return;
    // The broadphase box of a body covers all its colliders, so each leaf is checked against its
    // own box before the costly shape test.
    btVector3 lo, hi;
    shape.getAabb(t, lo, hi);
    if (!TestAabbAgainstAabb2(aabbMin, aabbMax, lo, hi)) return;
    if (shape.isConvex() && !needDepth) {
      // Without needDepth the visitor gets a fixed up normal and depth 0, which say nothing about
      // the real contact.
      if (ConvexTouch(query, pose, static_cast<const btConvexShape&>(shape), t))
        stop = !visitor.Visit(leaf, btVector3(0, 1, 0), 0);
    } else if (shape.isConvex()) {
      const Separation r = ConvexSeparation(query, pose, static_cast<const btConvexShape&>(shape), t);
      if (r.found && r.distance <= 0) stop = !visitor.Visit(leaf, r.normal, r.distance);
    } else if (shape.isConcave()) {
      TriangleOverlap tri(query, pose, t, needDepth);
      btVector3 localMin, localMax;
      // The mesh looks its triangles up in its own frame, so the query's bounds are taken with its
      // pose relative to the mesh. World bounds would pick the wrong triangles for a mesh that is
      // moved or turned.
      query.getAabb(t.inverse() * pose, localMin, localMax);
      static_cast<const btConcaveShape&>(shape).processAllTriangles(&tri, localMin, localMax);
      if (tri.hit) stop = !visitor.Visit(leaf, tri.normal, tri.depth);
    }
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // `stop` is checked here and in TestLeaf, so after the visitor returns false no further leaf
    // is tested, even if the broadphase or ForEachLeaf keeps calling.
    if (stop) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == detail::kStandaloneObject) {
      auto* leaf = static_cast<ColliderState*>(o->getUserPointer());
      TestLeaf(*leaf, *leaf->shape, o->getWorldTransform());
    } else if (o->getUserIndex() == detail::kBodyObject) {
      const auto* bs = static_cast<const detail::BodyState*>(o->getUserPointer());
      bs->ForEachLeaf([this](ColliderState& leaf, const btCollisionShape& shape, const btTransform& t) {
        TestLeaf(leaf, shape, t);
      });
    }
    return true;
  }
};

// A ray that starts this close to a box's face, even just outside it, starts on it
// and does not meet it, as one that starts inside does not: a ray cast from a point
// on a body's own collider goes on to what lies beyond. (Bullet's cast rounds a box's
// edges by its margin and so misses such starts near them anyway.)
constexpr btScalar kStartOnSurface = 1e-5f;

// Where the segment from `from` to `to` (both in the box's frame) enters the box of
// half extents `half`: the fraction along it and the face's outward normal. A
// segment that starts inside the box, or on its surface, does not enter it.
bool SegmentEntersBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
                      btVector3& normal) {
  // Clips the segment against the three pairs of faces in turn: `enter` is the latest entry so
  // far, `exit` the earliest exit. With half 1 on x, going from x = -3 to x = 3 gives 2/6 and 4/6,
  // so it enters at fraction 1/3 through the -x face.
  const btVector3 d = to - from;
  btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
  int axis = -1;
  for (int a = 0; a < 3; ++a) {
    // Parallel to this pair of faces: the segment is either outside them all along, or they set no
    // limit. Dividing by d[a] would be meaningless here.
    if (std::fabs(d[a]) < SIMD_EPSILON) {
      if (from[a] < -half[a] || from[a] > half[a]) return false;
      continue;
    }
    const btScalar t1 = (-half[a] - from[a]) / d[a];
    const btScalar t2 = (half[a] - from[a]) / d[a];
    const btScalar nearT = std::min(t1, t2), farT = std::max(t1, t2);
    if (nearT > enter) {
      enter = nearT;
      axis = a;
    }
    exit = std::min(exit, farT);
    // It leaves one pair of faces before it enters another, so it passes beside the box.
    if (enter > exit) return false;
  }
  // `axis` is still -1 when the segment has no length on any axis. enter * d.length() is the
  // distance to the entry point; it is negative when the start is inside the box or past it, as
  // from x = 0 in the example, where enter is -1/6. An entry beyond 1 lies past the segment's end.
  if (axis < 0 || enter * d.length() < kStartOnSurface || enter > 1) return false;
  fraction = enter;
  normal.setZero();
  // The face that was entered looks against the direction of travel.
  normal[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

// Bullet's single-ray walk over the broadphase, with boxes tested in closed form.
struct RayWalk : btBroadphaseRayCallback {
  btTransform fromPose, toPose;
  btCollisionWorld::RayResultCallback& results;

  // Fills in the fields the broadphase reads to clip the ray against its tree. `from` and `to`
  // must differ, since their difference is normalised; the raycasts make sure of it by refusing
  // zero directions and lengths.
  RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r) : results(r) {
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    const btVector3 dir = (to - from).normalized();
    for (int a = 0; a < 3; ++a) {
      // A ray with no movement along an axis gets a huge inverse instead of a division by zero.
      m_rayDirectionInverse[a] = dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
      m_signs[a] = m_rayDirectionInverse[a] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than a hit at fraction 0.
    if (results.m_closestHitFraction == btScalar(0)) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!results.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    // The closed form serves only objects whose own shape is a box. A body holding a compound goes
    // through Bullet's test, even if its children are boxes.
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
      btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, o->getWorldTransform(), results);
      return true;
    }
    const btTransform& pose = o->getWorldTransform();
    const btTransform toLocal = pose.inverse();
    btScalar fraction = 1;
    btVector3 normal;
    // Moving both ends into the box's frame keeps lengths, so the fraction found there holds in
    // the world too.
    if (!SegmentEntersBox(toLocal * fromPose.getOrigin(), toLocal * toPose.getOrigin(),
                          static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction, normal) ||
        fraction >= results.m_closestHitFraction) {
      return true;
    }
    // The normal is turned back into world space here, hence the `true` in the next call.
    btCollisionWorld::LocalRayResult hit(o, nullptr, pose.getBasis() * normal, fraction);
    results.addSingleResult(hit, true);
    return true;
  }
};

}  // namespace

void detail::ShapeQueries::RayTest(const btVector3& from, const btVector3& to,
                                   btCollisionWorld::RayResultCallback& results) const {
  // Goes to the broadphase directly rather than through the world's own ray test, so that RayWalk
  // decides how each object is tested.
  RayWalk walk(from, to, results);
  world_.getBroadphase()->rayTest(from, to, walk);
}

// The filter shared by rays, sweeps and overlaps. A null leaf fails, so callers can pass on what
// LeafOf returns unchecked, and a destroyed collider is turned away before its scene object or
// node is asked for.
bool detail::LeafPasses(const ColliderState* cs, LayerMask mask, bool hitTriggers, const Node* excludeSubtree) {
  if (!cs) return false;
  const Collider* c = cs->collider;
  if (c->destroyed()) return false;
  if (!mask.Contains(c->sceneObject().layer())) return false;
  if (cs->isTrigger && !hitTriggers) return false;
  if (excludeSubtree && c->node().IsChildOf(*excludeSubtree)) return false;
  return true;
}

// Gives the nearest hit only, and leaves `out` untouched when it returns false. It does not flush;
// the public casts do that before they call it.
bool detail::ShapeQueries::Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                 LayerMask mask, bool hitTriggers, const Node* excludeSubtree, bool keepStartHits,
                                 SweepHit& out) const {
  const btVector3 d = to.getOrigin() - from.getOrigin();
  // A path shorter than a millionth of a unit has no usable direction to normalise and counts as
  // no hit.
  if (d.length2() < 1e-12f) return false;
  SweepCollector collector(mask, hitTriggers, excludeSubtree, d.normalized(), keepStartHits);
  world_.convexSweepTest(&shape, from, to, collector);
  if (!collector.best.leaf) return false;
  out = collector.best;
  return true;
}

// Does not flush either. needDepth chooses between a plain touch test and one that gives the
// visitor a real normal and depth.
void detail::ShapeQueries::Overlap(const btConvexShape& shape, const btTransform& t, LayerMask mask, bool hitTriggers,
                                   const Node* excludeSubtree, OverlapVisitor& visitor, bool needDepth) const {
  AabbVisitor v(shape, t, mask, hitTriggers, excludeSubtree, visitor, needDepth);
  world_.getBroadphase()->aabbTest(v.aabbMin, v.aabbMax, v);
}

// ---------------------------------------------------------------- public queries

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction q) const {
  // UseGlobal defers to the world's own setting, Collide overrides it, and any other value leaves
  // triggers out.
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) {
  // Places the colliders and bodies still waiting, so that the query sees changes made just before
  // it.
  Flush();
  RaycastHit scratch;
  // The collector always writes its nearest hit to a record, so a caller who passes null gets a
  // throwaway one.
  RaycastHit& out = hit ? *hit : scratch;
  // Cleared before the early return, so a miss or an unusable direction does not leave an earlier
  // result in the caller's record.
  out.Clear();
  const Vec3 dir = direction.normalized();
  const float length = QueryLength(maxDistance);
  if (dir == Vec3{} || length <= 0) return false;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCollector collector(mask, HitsTriggers(triggers), from, to, length, std::span<RaycastHit>(&out, 1), true);
  queries().RayTest(from, to, collector);
  return collector.count > 0;
}

// Returns how many records were written, at most results.size(). They are not sorted by distance,
// and records beyond the count are left as they were.
int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  Flush();
  const Vec3 dir = direction.normalized();
  const float length = QueryLength(maxDistance);
  if (dir == Vec3{} || length <= 0 || results.empty()) return 0;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCollector collector(mask, HitsTriggers(triggers), from, to, length, results, false);
  queries().RayTest(from, to, collector);
  return collector.count;
}

bool PhysicsWorld::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                               RaycastHit* hit, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  Flush();
  if (hit) hit->Clear();
  const Vec3 dir = direction.normalized();
  const float length = QueryLength(maxDistance);
  if (dir == Vec3{} || length <= 0) return false;
  const CapsuleCastQuery cast(point1, point2, radius, dir, length);
  SweepHit h;
  // The `false` leaves out colliders the capsule starts inside, and the null means no subtree is
  // excluded.
  if (!queries().Sweep(cast.capsule.shape, cast.capsule.pose, cast.to, mask, HitsTriggers(triggers), nullptr, false,
                       h)) {
    return false;
  }
  // `h.leaf` is set whenever Sweep returns true, so it can be dereferenced here.
  if (hit) Fill(*hit, *h.leaf, h.point, h.normal, cast.Distance(h.fraction));
  return true;
}

int PhysicsWorld::CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                                 std::span<RaycastHit> results, float maxDistance, LayerMask mask,
                                 QueryTriggerInteraction triggers) {
  Flush();
  const Vec3 dir = direction.normalized();
  const float length = QueryLength(maxDistance);
  if (dir == Vec3{} || length <= 0 || results.empty()) return 0;
  const CapsuleCastQuery cast(point1, point2, radius, dir, length);
  // Builds its own collector because Sweep keeps only the nearest hit. `dir` is already of unit
  // length, as the collector's direction is in Sweep.
  SweepCollector collector(mask, HitsTriggers(triggers), nullptr, ToBt(dir), false);
  collector.all = &results;
  collector.cast = &cast;
  queries().SweepTest(cast.capsule.shape, cast.capsule.pose, cast.to, collector);
  return collector.count;
}

int PhysicsWorld::OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, std::span<Ref<Collider>> results,
                                 LayerMask mask, QueryTriggerInteraction triggers) {
  Flush();
  // Collect writes first and checks for room afterwards, so it must never start with an empty
  // buffer.
  if (results.empty()) return 0;
  struct Collect : OverlapVisitor {
    std::span<Ref<Collider>> out;
    int count = 0;
    bool Visit(ColliderState& leaf, const btVector3&, float) override {
      // A collider already listed is not written twice; returning true keeps the search going.
      for (int i = 0; i < count; ++i) {
        if (out[static_cast<size_t>(i)].get() == leaf.collider) return true;
      }
      out[static_cast<size_t>(count++)] = Ref<Collider>(leaf.collider);
      // Ends the search once the buffer is full: with room for 2, the second collider is stored
      // and false is returned.
      return static_cast<size_t>(count) < out.size();
    }
  } collect;
  collect.out = results;
  CapsuleQuery capsule(point0, point1, radius);
  // Collect ignores normal and depth, so the last argument asks for the cheaper touch test.
  queries().Overlap(capsule.shape, capsule.pose, mask, HitsTriggers(triggers), nullptr, collect, false);
  return collect.count;
}

}  // namespace engine
