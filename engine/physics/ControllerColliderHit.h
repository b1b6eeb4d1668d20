#pragma once
// One contact of a CharacterController during Move, handed to OnControllerColliderHit
// of the components on the controller's object.

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {

class CharacterController;
class Collider;
class Node;
class RigidBody;

struct ControllerColliderHit {
  Ref<CharacterController> controller;
  Ref<Collider> collider;  // what the capsule ran into
  Ref<Node> node;          // that collider's node
  Ref<RigidBody> rigidbody;
  Vec3 point;            // world point of the contact
  Vec3 normal;           // surface normal at the contact, facing the capsule
  Vec3 moveDirection;    // the direction of the whole Move call
  float moveLength = 0;  // how far this Move call went before the contact
};

}  // namespace engine
