#pragma once
// The Bullet shape of a collider, sized by its node's scale.

#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

// What `c`'s shape would be made of, read now (with its node's scale).
ShapeSpec SpecOf(const Collider& c);
// Builds `cs.shape` (and a mesh's triangle data) for `c`; logs why and returns false
// when the collider cannot have one, which keeps it out of the world.
bool BuildShape(Collider& c, ColliderState& cs);

}  // namespace engine::detail
