#pragma once
// The result of a ray or shape cast. An empty record (nothing hit) has no node,
// no collider and distance 0.

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class Node;
class RigidBody;

struct RaycastHit {
  Ref<Collider> collider;  // the collider that was hit
  Ref<Node> node;          // that collider's own node
  Vec3 point;              // world point of the hit
  Vec3 normal;             // surface normal at the hit, facing the caster
  float distance = 0;      // along the cast, from its origin

  // The rigid body the hit collider belongs to, if any (valid during the caller's call).
  RigidBody* rigidbody() const;
  void Clear() { *this = RaycastHit{}; }
};

}  // namespace engine
