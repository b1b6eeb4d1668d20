#pragma once
// What the physics world keeps per component, and the conversions to Bullet. Only the
// module's own sources include this header (and through it Bullet).

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class RigidBody;
class Joint;
class Node;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.x(), q.y(), q.z(), q.w()).normalized(); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

namespace detail {

struct BodyState;

// Bullet objects carry one of these in their user index.
enum ObjectKind : int { kStandaloneObject = 1, kBodyObject = 2 };

// A collider in the world: its leaf shape, and either its own Bullet object
// (standalone) or its place in a body's compound shape.
struct ColliderState {
  Collider* collider = nullptr;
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
};

struct BodyState {
  RigidBody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderState*> colliders;
  Vec3 lastPosition;  // node pose last synced either way
  Quat lastRotation;
  Vec3 preStepVelocity;
  bool hasMovePosition = false, hasMoveRotation = false;
  Vec3 movePosition;
  Quat moveRotation;
  bool shapeDirty = false;
  bool movedByCode = false;  // by MovePosition/MoveRotation this step
};

struct JointState {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  RigidBody* a = nullptr;
  RigidBody* b = nullptr;
};

// The collider a Bullet object (and child index, for compounds) stands for.
ColliderState* LeafOf(const btCollisionObject* object, int childIndex);

}  // namespace detail
}  // namespace engine
