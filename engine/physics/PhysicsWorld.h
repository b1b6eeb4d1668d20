#pragma once
// The Bullet world as an engine module: it steps at the engine's fixed step (its
// PhysicsStep hook), keeps bodies and nodes in sync both ways, reports contacts as
// enter events to the components on both objects, and answers the queries behind
// engine::Physics. Bullet itself stays inside the module's sources.

#include <memory>
#include <span>
#include <string>

#include "engine/core/EngineModule.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class CharacterController;
class Collider;
class ContentLibrary;
class Engine;
class Joint;
class RigidBody;
namespace detail {
class ShapeQueries;
}

class PhysicsWorld : public EngineModule {
 public:
  // The settings file read from the content folder when present.
  static constexpr const char* kSettingsFile = "settings/physics.json";
  // Length that stands for an unbounded query.
  static constexpr float kUnboundedDistance = 10000.0f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of `engine`, or null when the engine was wired without physics.
  static PhysicsWorld* Of(Engine& engine);
  // Adds a world to `engine`, with the settings of the content it loads from when its
  // factory is a content library.
  static PhysicsWorld& AddTo(Engine& engine);

  void PhysicsStep(float dt) override;

  // --- settings ---
  Vec3 gravity() const;
  void gravity(const Vec3& value);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void queriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
  // The collision matrix: pairs of layers that neither touch nor report contacts.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  bool LayersCollide(int layerA, int layerB) const { return !GetIgnoreLayerCollision(layerA, layerB); }
  // The layers that `layer` collides with.
  LayerMask CollisionMaskOf(int layer) const;
  // Reads {"gravity": [x, y, z], "ignoreCollisions": [["Player", "Item"], ...]}; bad
  // entries throw a ContentError naming `file`.
  void LoadSettings(const std::string& jsonText, const std::string& file);
  // Reads settings/physics.json from the content folder when the file exists.
  void LoadSettings(ContentLibrary& content);

  // --- queries (see engine::Physics) ---
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers);
  int RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> results, float maxDistance,
                 LayerMask mask, QueryTriggerInteraction triggers);
  bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction, RaycastHit* hit,
                   float maxDistance, LayerMask mask, QueryTriggerInteraction triggers);
  int CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                     std::span<RaycastHit> results, float maxDistance, LayerMask mask,
                     QueryTriggerInteraction triggers);
  int OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, std::span<Ref<Collider>> results,
                     LayerMask mask, QueryTriggerInteraction triggers);

  // --- bookkeeping, for tests ---
  // Objects Bullet holds: standalone collider objects plus rigid bodies.
  int collisionObjectCount() const;
  int jointCount() const;

  // --- used by the physics components ---
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(RigidBody& body);
  void Unregister(RigidBody& body);
  void Register(Joint& joint);
  void Unregister(Joint& joint);
  // Places what was registered since; queries and moves call it, so what was enabled
  // this frame is seen at once.
  void Flush();
  // A body's mass, drag, constraints or kinematic switch changed: Bullet learns them.
  void BodyPropertiesChanged(RigidBody& body);
  // The shape queries, for the character controller's sweeps.
  detail::ShapeQueries& queries();

 private:
  struct Impl;
  bool HitsTriggers(QueryTriggerInteraction q) const;

  std::unique_ptr<Impl> impl_;
  bool queriesHitTriggers_ = true;
};

}  // namespace engine
