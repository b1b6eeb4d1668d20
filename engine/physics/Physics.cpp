/*
 * Forwards static calls to the physics world of the current engine. The world is looked up anew on
 * each call, so no pointer to it is kept here between calls. Without a world, setters do nothing,
 * and reads and queries give zero, false or no hits. Sphere queries run as capsule queries whose
 * two end points coincide.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// HasCurrent is asked first, so Current is only called when there is an engine.
PhysicsWorld* Physics::world() { return Engine::HasCurrent() ? PhysicsWorld::Of(Engine::Current()) : nullptr; }

Vec3 Physics::gravity() {
  PhysicsWorld* w = world();
  return w ? w->gravity() : Vec3{};
}
void Physics::gravity(const Vec3& value) {
  if (PhysicsWorld* w = world()) w->gravity(value);
}
bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = world();
  return w && w->queriesHitTriggers();
}
void Physics::queriesHitTriggers(bool value) {
  if (PhysicsWorld* w = world()) w->queriesHitTriggers(value);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = world()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = world();
  // Without a world no pair of layers counts as ignored.
  return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  // Emptied before the world is looked up, so a result left from an earlier call does not survive
  // when there is no world.
  hit.Clear();
  PhysicsWorld* w = world();
  return w && w->Raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* w = world();
  // The null hit stands for a caller who wants only the yes or no.
  return w && w->Raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> results, float maxDistance,
                        LayerMask mask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = world();
  // Without a world the caller's buffer stays as it was, and the 0 says that none of its entries
  // count.
  return w ? w->RaycastAll(origin, direction, results, maxDistance, mask, triggers) : 0;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers) {
  hit.Clear();
  PhysicsWorld* w = world();
  // The origin serves as both end centres, which leaves a capsule of no length: a sphere of the
  // given radius.
  return w && w->CapsuleCast(origin, origin, radius, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction, RaycastHit& hit,
                          float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  hit.Clear();
  PhysicsWorld* w = world();
  return w && w->CapsuleCast(point1, point2, radius, direction, &hit, maxDistance, mask, triggers);
}

int Physics::CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                            std::span<RaycastHit> results, float maxDistance, LayerMask mask,
                            QueryTriggerInteraction triggers) {
  PhysicsWorld* w = world();
  return w ? w->CapsuleCastAll(point1, point2, radius, direction, results, maxDistance, mask, triggers) : 0;
}

int Physics::OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, std::span<Ref<Collider>> results,
                            LayerMask mask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = world();
  return w ? w->OverlapCapsule(point0, point1, radius, results, mask, triggers) : 0;
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::span<Ref<Collider>> results, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  PhysicsWorld* w = world();
  return w ? w->OverlapCapsule(center, center, radius, results, mask, triggers) : 0;
}

bool Physics::CheckCapsule(const Vec3& point0, const Vec3& point1, float radius, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  // One slot is enough, since only a count above 0 matters: with ten colliders touching, at most
  // one is written here, and the answer is the same.
  Ref<Collider> one[1];
  PhysicsWorld* w = world();
  return w && w->OverlapCapsule(point0, point1, radius, one, mask, triggers) > 0;
}

bool Physics::CheckSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
  // Passes the centre as both ends, so the sphere shares the one-slot overlap of CheckCapsule.
  return CheckCapsule(center, center, radius, mask, triggers);
}

}  // namespace engine
