#pragma once
// The physics world of the running engine, for game code: gravity, the layer
// collision matrix and the queries. Queries write into buffers the caller owns and
// return how many entries they filled; they allocate nothing. A maximum distance of
// Physics::kInfinity means "no limit".

#include <limits>
#include <span>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsWorld;

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Every layer but "Ignore Raycast" (layer 2).
  static constexpr LayerMask kDefaultRaycastLayers = LayerMask(~(1u << 2));
  static constexpr LayerMask kAllLayers = LayerMask::All();

  // The running engine's physics world, or null when there is none; without one the
  // queries find nothing and the settings read as zero.
  static PhysicsWorld* world();

  static Vec3 gravity();
  static void gravity(const Vec3& value);
  // Whether queries see triggers when they ask for QueryTriggerInteraction::UseGlobal.
  static bool queriesHitTriggers();
  static void queriesHitTriggers(bool value);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Nearest hit along the ray; `hit` is emptied when nothing is hit.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      LayerMask mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, at most results.size() of them, in no particular order.
  static int RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> results,
                        float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Sweeps. Colliders the shape already overlaps at its start are not reported.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A capsule given by the centres of its two end spheres.
  static bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction, RaycastHit& hit,
                          float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                            std::span<RaycastHit> results, float maxDistance = kInfinity,
                            LayerMask mask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching or inside the shape, each once, at most results.size() of them.
  static int OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, std::span<Ref<Collider>> results,
                            LayerMask mask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphere(const Vec3& center, float radius, std::span<Ref<Collider>> results,
                           LayerMask mask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckCapsule(const Vec3& point0, const Vec3& point1, float radius, LayerMask mask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
