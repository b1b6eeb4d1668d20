#pragma once
// The contact report handed to OnCollisionEnter: what this object touched and where.

#include <array>

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class Node;
class RigidBody;

// One point of a contact. The normal points from the other collider towards this
// object (the way this object is pushed out).
struct ContactPoint {
  Vec3 point;
  Vec3 normal;
  float separation = 0;  // negative while the two overlap
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  Ref<Collider> collider;      // the other collider: the one this object touched
  Ref<RigidBody> rigidbody;    // the other collider's rigid body; empty for static colliders
  Ref<Node> node;              // the other collider's node
  Ref<Collider> thisCollider;  // this object's collider that made the contact
  // Velocity of the other object relative to this one, as they met (before the step resolved it).
  Vec3 relativeVelocity;
  std::array<ContactPoint, kMaxContacts> contacts{};
  int contactCount = 0;

  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
