#pragma once
// The physics half of the player: owns every velocity the player has (walking,
// gravity, jumps, knock-backs, the hook flight), adds them up once per physics step,
// moves the capsule, probes for ground and keeps the animation states in step.
// It decides nothing: PlayerController calls its actions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FloatCurveReader.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/FloatCurve.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/ComplexForce.h"
#include "game/player/FakeHookForce.h"

namespace engine {
class Animator;
class CharacterController;
class Node;
class SceneObject;
}  // namespace engine

class PlayerMovementController : public engine::Component {
 public:
  static void Properties(engine::PropertyDeclaration<PlayerMovementController>& s);

  // Tuning the game fixes.
  static constexpr float kGravity = 9.8f;
  static constexpr float kNonMovementDamping = 0.99f;
  static constexpr float kHookDamping = 0.98f;
  static constexpr float kGroundSnap = 5.0f;
  static constexpr float kJumpGroundLock = 0.1f;  // seconds after a jump that never count as grounded
  static constexpr float kProbeDistance = 0.25f;  // share of the capsule height the ground probe reaches down
  static constexpr float kBounceBackSpeed = 6.0f;
  static constexpr float kBounceUpSpeed = 9.0f;
  static constexpr float kGetHitSpeed = 15.0f;
  static constexpr float kGetHitUpSpeed = 9.0f;
  static constexpr float kAirDirectionFallSpeed = -10.0f;  // falling this fast or faster reads AirDirection 1
  static constexpr const char* kHurtboxName = "Hurtbox";
  static constexpr const char* kRenderName = "Render";
  static constexpr const char* kAirDirectionParameter = "AirDirection";
  // No level has anything this far below its ground: a player down here fell
  // through it (a hook's pull can carry the capsule past a thin edge) and would
  // fall for ever, so it is set back where it last stood.
  static constexpr float kFellThroughTheWorld = -50.0f;

  void Awake() override;
  void FixedUpdate() override;
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

  // --- actions (PlayerController) ---
  // Walk this frame along `direction` (horizontal unit vector, or zero).
  void ActionWalk(const engine::Vec3& direction);
  // Adds `height` units per second upward.
  void ActionJump(float height);
  // Starts flying toward `position` on `target` (which the hook point then follows;
  // null for a fixed point in the world). `normal` goes out with onHookBegin.
  void ActionHook(const engine::Vec3& position, const engine::Vec3& normal, engine::Node* target);
  void Dehook();
  // Bounces away along `direction` (a unit vector) and up.
  void BounceBack(const engine::Vec3& direction);
  // Knock-back after a hit, away along `direction`.
  void GetHit(const engine::Vec3& direction);
  void Die();
  void Revive() { dead_ = false; }
  void Attack() { setAnim("Attack"); }

  // On ground that is walkable, and not just after a jump. Computed on each read.
  bool grounded() const;
  bool hooking() const { return hooking_; }

  // --- tuning (power-ups read and write these) ---
  float gravityMultiplier() const { return gravityMultiplier_; }
  void gravityMultiplier(float value) { gravityMultiplier_ = value; }
  float hookSpeedMultiplier() const { return hookSpeedMultiplier_; }
  void hookSpeedMultiplier(float value) { hookSpeedMultiplier_ = value; }
  float MaxHookSpeed() const { return MaxHookSpeed_; }
  void MaxHookSpeed(float value) { MaxHookSpeed_ = value; }
  float MinHookSpeed() const { return MinHookSpeed_; }
  void MinHookSpeed(float value) { MinHookSpeed_ = value; }
  float MinHookDistance() const { return MinHookDistance_; }
  void MinHookDistance(float value) { MinHookDistance_ = value; }
  float MaxHookDistance() const { return MaxHookDistance_; }
  void MaxHookDistance(float value) { MaxHookDistance_ = value; }
  const engine::FloatCurve& HookSpeedByDistance() const { return HookSpeedByDistance_; }
  void HookSpeedByDistance(engine::FloatCurve curve) { HookSpeedByDistance_ = std::move(curve); }
  // The hook's top speed along the line at `distance` from the hook point.
  float HookSpeedCap(float distance) const;

  // --- state PlayerController reads or writes ---
  bool InControl() const { return InControl_; }
  void InControl(bool value) { InControl_ = value; }
  bool dead() const { return dead_; }
  void dead(bool value) { dead_ = value; }
  engine::Animator* animator() const { return animator_.get(); }
  ComplexForce& walkForce() { return walkForce_; }
  FakeHookForce& hookForce() { return hookForce_; }
  engine::Node* HookTarget() const { return HookTarget_.get(); }
  engine::CharacterController* characterController() const { return characterController_.get(); }
  engine::SceneObject* renderRoot() const { return renderRoot_.get(); }

  const engine::Vec3& nonMovementSpeed() const { return nonMovementSpeed_; }
  const engine::Vec3& hookSpeed() const { return hookSpeed_; }
  const engine::Vec3& movementSpeed() const { return movementSpeed_; }
  const engine::RaycastHit& lastGround() const { return lastGround_; }
  const std::string& currentAnimState() const { return currentAnimState_; }
  const std::vector<std::string>& animStates() const { return animStates_; }
  bool lastGrounded() const { return lastGrounded_; }
  bool firstFrame() const { return firstFrame_; }
  float lastJumped() const { return lastJumped_; }

  engine::Event<engine::Node&, engine::Vec3> onHookBegin;
  engine::Event<> onHookEnd;
  engine::Event<> onPlayerLand;
  engine::Event<> onPlayerAir;

 private:
  engine::RaycastHit getGround() const;
  void setAnim(std::string_view which);
  // A trigger of animStates or the air-direction float that the Animator below
  // lacks, as an error text, or "".
  std::string MissingAnimParameter() const;
  void CalculateGravity();
  void ApplyFinalForce();
  void ReturnToLastFooting();

  // Content.
  float gravityMultiplier_ = 1;
  float hookSpeedMultiplier_ = 1;
  ComplexForce walkForce_;
  FakeHookForce hookForce_;
  engine::Ref<engine::Node> HookTarget_;
  engine::FloatCurve HookSpeedByDistance_;
  float MaxHookSpeed_ = 50;
  float MinHookSpeed_ = 25;
  float MinHookDistance_ = 10;
  float MaxHookDistance_ = 100;
  bool InControl_ = true;
  std::vector<std::string> animStates_ = {"GetHit", "Air", "Hook", "Die", "Attack"};

  // Found at creation.
  engine::Ref<engine::CharacterController> characterController_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::SceneObject> renderRoot_;
  engine::LayerMask groundMask_;

  // State.
  bool hooking_ = false;
  std::string currentAnimState_ = "Run";
  bool dead_ = false;
  bool lastGrounded_ = false;
  bool firstFrame_ = true;
  engine::Vec3 lastFooting_;  // where the player last stood on the ground
  engine::Vec3 startFooting_;  // where the level put it
  std::optional<engine::Vec3> lastSetBackTo_;  // where it was last set back to, once it has been
  float lastJumped_ = -10;
  engine::RaycastHit lastGround_;
  engine::Vec3 nonMovementSpeed_;
  engine::Vec3 hookSpeed_;
  engine::Vec3 movementSpeed_;
};
