#pragma once
// The inside of PhysicsWorld: the Bullet world and the registered components in it.
// The pair filter, the contact reporter and the queries are parts of their own; what
// is here places and removes colliders, bodies and joints, and keeps them in sync with
// their nodes. Only the module's sources include it.

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/ContactReporter.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeQueries.h"

namespace engine {

class SceneObject;

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // Wakes the bodies resting against `o` (it is going, or was moved by code).
  void WakeTouching(const btCollisionObject* o);

  // Colliders (PhysicsPlacing.cpp).
  RigidBody* FindBodyFor(const Collider& c) const;
  std::unique_ptr<detail::ColliderState> StateFor(Collider& c);
  void PlaceCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddArrivingObjects();
  // Places what waits: bodies, then colliders, then reshaped bodies, then joints.
  void Flush();

  // Bodies (PhysicsBodies.cpp).
  std::unique_ptr<detail::BodyState> BodyStateFor(RigidBody& b);
  void CreateBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void ApplyBodyProperties(detail::BodyState& bs);
  void ApplyContinuousCollision(detail::BodyState& bs);
  void MarkShapeDirty(detail::BodyState& bs);

  // Joints (PhysicsJoints.cpp).
  void ConnectJoint(Joint& j);
  void DisconnectJoint(Joint& j);

  // The step's sync with the nodes (PhysicsSync.cpp).
  void SyncFromNodes();
  void SyncStandalone();
  void WriteToNodes();

  detail::LayerMatrix matrix;
  detail::PairFilter filter{matrix};
  btDefaultCollisionConfiguration config;
  detail::FilteringDispatcher dispatcher{&config, filter};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  detail::ShapeQueries queries{world};
  detail::ContactReporter contacts;

  std::vector<std::unique_ptr<detail::ColliderState>> colliders;
  std::vector<detail::ColliderState*> standalone;
  std::vector<std::unique_ptr<detail::BodyState>> bodies;
  // The bodies in the world by the object carrying them: a collider finds the body it
  // joins by walking up its ancestors, never by scanning their components.
  detail::BodiesByObject bodiesByObject;
  std::vector<std::unique_ptr<detail::JointState>> joints;
  // Waiting to be placed. Leaving while waiting only clears the component's pending
  // flag (the handle reads empty once it is destroyed), so that leaving costs nothing
  // however long the queue is; an entry whose flag is clear is skipped.
  std::vector<Ref<Collider>> pendingColliders, scratchPending;
  std::vector<Ref<RigidBody>> pendingBodies, scratchBodies;
  std::vector<Collider*> scratchColliders;
  std::vector<Joint*> pendingJoints, scratchJoints;
  // Standalone objects placed by this flush, handed to Bullet at its end.
  std::vector<btCollisionObject*> arriving;
  std::vector<detail::BodyState*> dirtyBodies;
  bool dirty = false;
  // Joints waiting for their bodies are retried at each step (and when something new
  // arrives), not at every query.
  bool jointsDue = false;

  // Bodies by depth, for writing poses back parents first.
  std::vector<std::pair<int, detail::BodyState*>> order;
};

}  // namespace engine
