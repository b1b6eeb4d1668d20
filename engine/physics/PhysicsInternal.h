#pragma once
// What the physics world keeps per component, and the conversions to Bullet. Only the
// module's own sources include this header (and through it Bullet).

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class RigidBody;
class Joint;
class Node;
class SceneObject;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.x(), q.y(), q.z(), q.w()).normalized(); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

namespace detail {

struct BodyState;

// The bodies in the world by the object carrying them.
using BodiesByObject = std::unordered_multimap<const SceneObject*, RigidBody*>;

// Puts a Bullet object back as its constructor left it, in the memory it has.
template <class T, class... Args>
void Remake(T& object, Args&&... args) {
  object.~T();
  ::new (static_cast<void*>(&object)) T(std::forward<Args>(args)...);
}

// What a collider's shape is made of: two colliders with equal specs get equal shapes,
// so a collider switched off and on again keeps its shape while its spec holds.
struct ShapeSpec {
  enum class Kind { None, Controller, Box, Sphere, CapsuleX, CapsuleY, CapsuleZ, Mesh };
  Kind kind = Kind::None;
  // Half extents (box), radius and cylinder length (capsules, the controller's
  // capsule), radius (sphere).
  btVector3 size{0, 0, 0};
  btScalar margin = 0;  // boxes only

  bool operator==(const ShapeSpec& o) const { return kind == o.kind && size == o.size && margin == o.margin; }
};

// Bullet objects carry one of these in their user index.
enum ObjectKind : int { kStandaloneObject = 1, kBodyObject = 2 };

// A collider in the world: its leaf shape, and either its own Bullet object
// (standalone) or its place in a body's compound shape.
struct ColliderState {
  Collider* collider = nullptr;
  ShapeSpec spec;
  std::unique_ptr<btCollisionShape> shape;
  // Triangle data a mesh shape points into.
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;

  std::unique_ptr<btCollisionObject> object;  // standalone only
  BodyState* body = nullptr;                  // part of this body's compound
  RigidBody* attached = nullptr;              // rigid body it moves with (also for standalone followers)
  bool isStatic = false;                      // standalone and never moves by itself
  bool isController = false;
  bool isTrigger = false;
  Vec3 lastPosition;  // node pose last synced into Bullet (standalone)
  Quat lastRotation;
  // Where this collider sits in the world's lists and in its body's shape, so that it
  // leaves them in constant time however many colliders there are.
  size_t slot = 0;            // in the world's colliders
  size_t standaloneSlot = 0;  // in the world's standalone colliders
  size_t bodySlot = 0;        // in body->colliders
  int childIndex = -1;        // in body->compound
};

// A rigid body. Its colliders are kept in `compound`; a body with a single collider
// hands Bullet that collider's shape directly, with the body's frame moved to the
// collider's pose (`offset` from the node), which spares Bullet's compound machinery.
struct BodyState {
  RigidBody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  btTransform offset = btTransform::getIdentity();  // Bullet's body frame in the node's frame
  bool direct = false;                              // Bullet holds colliders[0]'s shape itself
  std::unique_ptr<btRigidBody> rb;
  // Its entry in the world's bodies by object, kept while the body is switched off.
  BodiesByObject::node_type entry;
  std::vector<ColliderState*> colliders;
  Vec3 lastPosition;  // node pose last synced either way
  Quat lastRotation;
  Vec3 preStepVelocity;
  bool hasMovePosition = false, hasMoveRotation = false;
  Vec3 movePosition;
  Quat moveRotation;
  bool shapeDirty = false;
  bool movedByCode = false;  // by MovePosition/MoveRotation this step
  // Just made kinematic: at the next step it jumps to its node rather than moves there.
  bool jumpToNode = false;

  // The node's pose as the body holds it.
  btTransform NodePose() const { return rb->getWorldTransform() * offset.inverse(); }
  void SetNodePose(const btTransform& nodePose, bool teleport) {
    const btTransform t = nodePose * offset;
    rb->setWorldTransform(t);
    if (teleport) rb->setInterpolationWorldTransform(t);
  }
  // Calls f(leaf, shape, worldTransform) for each collider of the body.
  template <class F>
  void ForEachLeaf(F&& f) const {
    if (direct) {
      f(*colliders[0], *colliders[0]->shape, rb->getWorldTransform());
      return;
    }
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      f(*static_cast<ColliderState*>(compound->getChildShape(i)->getUserPointer()), *compound->getChildShape(i),
        rb->getWorldTransform() * compound->getChildTransform(i));
    }
  }
};

struct JointState {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  RigidBody* a = nullptr;
  RigidBody* b = nullptr;
};

// The collider a Bullet object (and child index, for compounds) stands for.
ColliderState* LeafOf(const btCollisionObject* object, int childIndex);
// The pose Bullet should hold for a standalone collider.
btTransform StandaloneTransform(const ColliderState& cs);

}  // namespace detail
}  // namespace engine
