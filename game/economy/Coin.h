#pragma once
// One coin of a dead Titan's burst. It pops up out of the Titan, spins, and is
// pulled toward the player by a force that grows over its first seconds (the
// curve alone sets how strong; distance does not), until it touches the player.
// Its worth was credited when the Titan died; arriving only moves the shown count.
// Coins come and go by the dozen, so they are spawned from their template's pool
// and go back to it: each use begins in OnEnable.

#include "engine/content/FloatCurveReader.h"
#include "engine/content/PropertyTable.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/FloatCurve.h"
#include "engine/math/Vec3.h"
#include "game/player/PlayerController.h"

namespace engine {
class Collider;
class Node;
class RigidBody;
class SceneObject;
}  // namespace engine

class Coin : public engine::Component {
 public:
  // Worth of one coin, the same for every coin.
  static constexpr int value = PlayerController::kCoinValue;
  // Seconds that map to the end of the pull curve, and the pull at curve value 1.
  static constexpr float MaxTime = 2.0f;
  static constexpr float MaxForce = 100.0f;
  // The pop-up: a speed change of this much, tilted at most this far from straight up.
  static constexpr float kPopSpeed = 35.0f;
  static constexpr float kPopTiltDegrees = 30.0f;
  // How long the pick-up effect stays after the coin is gone.
  static constexpr float kPickupEffectSeconds = 1.0f;

  static void Properties(engine::PropertyDeclaration<Coin>& p) {
    p.Add("rotationSpeed", &Coin::rotationSpeed_)
        .Add("forceCurve", &Coin::forceCurve_)
        .Add("renderCoin", &Coin::renderCoin_)
        .Add("vfxPickup", &Coin::vfxPickup_);
  }

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The pull toward the player at game time `now`, before the direction applies.
  float PullAt(float now) const;
  float startTime() const { return startTime_; }
  const engine::Vec3& rotationAxis() const { return rotationAxis_; }

 private:
  // Content.
  float rotationSpeed_ = 0;
  engine::FloatCurve forceCurve_;
  engine::Ref<engine::Node> renderCoin_;
  // The pick-up effect, spawned where the coin is taken: it plays on after the
  // coin has gone back to its pool.
  engine::TemplateRef vfxPickup_;

  // Found at creation.
  engine::Ref<engine::RigidBody> body_;

  // Set when first active.
  float startTime_ = 0;
  engine::Vec3 rotationAxis_;
};
