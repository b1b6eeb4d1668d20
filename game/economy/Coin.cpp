#include "game/economy/Coin.h"

#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/economy/DestroyAfter.h"

using engine::Quat;
using engine::Vec3;

void Coin::Awake() { body_ = GetComponent<engine::RigidBody>(); }

void Coin::OnEnable() {
  engine::RandomSource& random = engine::EngineView::Current().random();
  const float a = random.Range(-kPopTiltDegrees, kPopTiltDegrees);
  const float b = random.Range(-kPopTiltDegrees, kPopTiltDegrees);
  const Vec3 direction = Quat::Euler(a, 0, b) * Vec3::up();
  if (engine::RigidBody* body = body_.get()) body->AddForce(direction * kPopSpeed, engine::ForceMode::VelocityChange);
  startTime_ = engine::Time::time();
  rotationAxis_ = random.insideUnitSphere();
}

float Coin::PullAt(float now) const { return forceCurve_.Evaluate((now - startTime_) / MaxTime) * MaxForce; }

void Coin::FixedUpdate() {
  if (engine::Node* shown = renderCoin_.get()) {
    shown->localRotation(shown->localRotation() *
                         Quat::AngleAxis(rotationSpeed_ * engine::Time::fixedDeltaTime(), rotationAxis_));
  }
  engine::RigidBody* body = body_.get();
  if (!body || !PlayerController::HasInstance()) return;
  const Vec3 toPlayer = (PlayerController::Instance().position() - node().position()).normalized();
  body->AddForce(toPlayer * PullAt(engine::Time::time()));
}

void Coin::OnTriggerEnter(engine::Collider& other) {
  // Only the collider on the player's own object takes coins: a child collider
  // of the player (a hitbox, a bone) does not.
  PlayerController* player = other.sceneObject().GetComponent<PlayerController>();
  // Already taken in this physics step (by a second contact) or gone back to its pool.
  if (!player || destroyed() || !sceneObject().activeInHierarchy()) return;
  player->GrabCoin();
  if (!vfxPickup_.empty()) {
    // The countdown rides on the effect and starts again at each of its uses. The
    // game's effect carries its own, so that the spares made at the level's load
    // have it; one without gets it at its first use, and the pooled effect keeps it.
    engine::SceneObject& effect = engine::Spawn(vfxPickup_.name, node().position());
    if (!effect.GetComponent<DestroyAfter>()) effect.AddComponent<DestroyAfter>(kPickupEffectSeconds);
  }
  engine::Despawn(sceneObject());
}
