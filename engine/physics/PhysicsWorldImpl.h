#pragma once
// The inside of PhysicsWorld: the Bullet world, the registered components, and the
// reusable buffers of the step and the queries. Only the module's sources include it.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class CharacterController;
class SceneObject;

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  // What the pair filter needs to know about a Bullet object.
  struct Info {
    int layer = 0;
    const RigidBody* attached = nullptr;
    const Node* node = nullptr;
    bool isStatic = false;
    bool isController = false;
    bool isTrigger = false;
    bool empty = false;  // a body without solid colliders
  };
  Info Describe(const btCollisionObject* o) const;
  bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;

  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  // Judges pairs again at every step, so layer changes take effect on pairs that
  // already exist.
  struct Dispatcher : btCollisionDispatcher {
    Impl* impl = nullptr;
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      return btCollisionDispatcher::needsCollision(a, b) && impl->ObjectsMayTouch(a, b);
    }
  };
  // Wakes the bodies resting against `o` (it is going, or was moved by code).
  void WakeTouching(const btCollisionObject* o);

  // Placing and removing.
  bool BuildShape(Collider& c, detail::ColliderState& cs);
  RigidBody* FindBodyFor(const Collider& c) const;
  void PlaceCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddArrivingObjects();
  void CreateBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void ApplyBodyProperties(detail::BodyState& bs);
  void ApplyContinuousCollision(detail::BodyState& bs);
  void MarkShapeDirty(detail::BodyState& bs);
  void ConnectJoint(Joint& j);
  void DisconnectJoint(Joint& j);
  void Flush();

  // The step.
  void SyncFromNodes();
  void SyncStandalone();
  void WriteToNodes();
  void GatherContacts();
  void DeliverContacts();

  // Queries.
  bool LeafPasses(const detail::ColliderState* cs, LayerMask mask, bool hitTriggers, const Node* excludeSubtree) const;
  bool HitsTriggers(QueryTriggerInteraction q) const;
  struct SweepHit {
    detail::ColliderState* leaf = nullptr;
    float fraction = 1;
    Vec3 point, normal;
  };
  // Sweeps `shape` from `from` to `to`; the nearest hit whose normal faces against the
  // motion. Hits at the very start are kept only when `keepStartHits`.
  bool Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, LayerMask mask,
             bool hitTriggers, const Node* excludeSubtree, bool keepStartHits, SweepHit& out);
  // Calls visitor.Visit for each leaf the convex shape overlaps; with `needDepth` it
  // also works out how deep (the normal points from the leaf towards the shape).
  struct OverlapVisitor {
    virtual ~OverlapVisitor() = default;
    // Return false to stop.
    virtual bool Visit(detail::ColliderState& leaf, const btVector3& normalOnLeaf, float depth) = 0;
  };
  void Overlap(const btConvexShape& shape, const btTransform& t, LayerMask mask, bool hitTriggers,
               const Node* excludeSubtree, OverlapVisitor& visitor, bool needDepth);

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  Filter filter;
  std::array<std::uint32_t, 32> matrix{};  // bit b of row a: layers a and b collide

  std::vector<std::unique_ptr<detail::ColliderState>> colliders;
  std::vector<detail::ColliderState*> standalone;
  std::vector<std::unique_ptr<detail::BodyState>> bodies;
  // The bodies in the world by the object carrying them: a collider finds the body it
  // joins by walking up its ancestors, never by scanning their components.
  std::unordered_multimap<const SceneObject*, RigidBody*> bodiesByObject;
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
  static constexpr size_t kOrderedBatch = 256;
  static constexpr size_t kSpreadStride = 7919;
  std::vector<detail::BodyState*> dirtyBodies;
  bool dirty = false;
  // Joints waiting for their bodies are retried at each step (and when something new
  // arrives), not at every query.
  bool jointsDue = false;

  std::vector<std::pair<int, detail::BodyState*>> order;

  struct PairRecord {
    std::uint64_t key;
    btPersistentManifold* manifold;
    detail::ColliderState* a;
    detail::ColliderState* b;
    bool trigger;
  };
  struct ContactEvent {
    bool trigger = false;
    Ref<Collider> a, b;
    Collision forA, forB;
  };
  std::vector<PairRecord> pairs;
  std::vector<std::uint64_t> previousKeys, currentKeys;
  std::vector<ContactEvent> events;

  // Shapes reused by the queries.
  btSphereShape querySphere{1.0f};
};

}  // namespace engine
