#pragma once
// What the player asks of a Titan: where it stands, where the hook aims for a
// kill, and the steps of the kill itself. The Titan component implements it; the
// player finds it on the tapped or struck "Hurtbox" or above it, and never needs
// to know the Titan's own class.

namespace engine {
class Animator;
class Node;
}  // namespace engine

class HookableTitan {
 public:
  virtual ~HookableTitan() = default;
  // The Titan's own node: where it stands and which way it faces.
  virtual const engine::Node& body() const = 0;
  // The point the hook aims at for a kill, just behind the weak spot.
  virtual engine::Node& LookAtDeath() = 0;
  // Where the player is placed during the kill, and what the camera looks at then.
  virtual engine::Node& PlayerReference() = 0;
  virtual engine::Node& killCamPole() = 0;
  virtual bool IsDead() const = 0;
  // The strike landed: the Titan stops where it is.
  virtual void HitBegin() = 0;
  // The player stands on PlayerReference: the kill cutscene plays with the player's animator in it.
  virtual void GetHit(engine::Animator& playerAnimator) = 0;
};
