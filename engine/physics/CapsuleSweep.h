#pragma once
// A capsule swept in a straight line against one box, sphere or capsule, in closed
// form rather than through Bullet's general convex cast, which spends most of a
// character controller's move in its support-point searches.
//
// It answers what Bullet's cast answers for the same shapes: every shape is a core
// rounded by its margin (a box is its half extents less the margin, rounded by the
// margin; a sphere a point and a capsule a segment, rounded by their radius), the
// capsule advances until the gap to the other shape is at most kContactGap, and a
// capsule that starts that close is met at fraction 0 when it moves towards the
// shape. Only a start with the cores crossing (deep inside) is left to Bullet.

#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

// The moving capsule: its core segment from `base` to `base + axis`, and its radius.
struct CapsuleCore {
  btVector3 base;
  btVector3 axis;
  btScalar radius = 0;
};

struct CapsuleContact {
  btScalar fraction = 1;  // of the motion, where the capsule stops
  btVector3 normal;       // unit, from the other shape towards the capsule
  btVector3 point;        // on the other shape's surface
};

enum class CapsuleSweepResult { Miss, Hit, NotHandled };

// Bullet's casts stop once the shapes are this close.
constexpr btScalar kContactGap = 0.001f;

// Sweeps `capsule` along `motion` against `shape` at `pose`. NotHandled for other
// kinds of shape, and for a capsule whose core starts inside the shape's core.
CapsuleSweepResult SweepCapsule(const CapsuleCore& capsule, const btVector3& motion, const btCollisionShape& shape,
                                const btTransform& pose, CapsuleContact& out);

}  // namespace engine::detail
