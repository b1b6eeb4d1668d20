#pragma once
// The player the rest of the game talks to. It reads the taps (a short tap throws
// the hook at what lies under the finger), walks the player where the camera
// looks, turns it to face that way, draws the rope and the hook effects, frames
// the player before and at the start of a level, and counts the level's coins.
// The physics of all this is PlayerMovementController's; this decides.

#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/FloatCurveReader.h"
#include "engine/content/PropertyTable.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/FloatCurve.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/LevelPlayer.h"
#include "game/core/SingletonComponent.h"
#include "game/presentation/CameraSubject.h"

namespace engine {
class Animator;
class Collider;
struct Collision;
class LineRenderer;
class RigidBody;
class Node;
class SceneObject;
}  // namespace engine

class CameraController;
class Hitbox;
class HookableTitan;
class PlayerMovementController;

class PlayerController : public SingletonComponent<PlayerController>, public CameraSubject, public LevelPlayer {
 public:
  enum class State { Jumping = 0, Moving = 1, GetHit = 2, Dead = 3, Attack = 4 };
  friend constexpr auto EnumNamesOf(State) {
    return engine::EnumNames<State>({{"Jumping", State::Jumping},
                                     {"Moving", State::Moving},
                                     {"GetHit", State::GetHit},
                                     {"Dead", State::Dead},
                                     {"Attack", State::Attack}});
  }

  // A tap is a press released sooner than this and nearer than this to where it went down.
  static constexpr float kTapSeconds = 0.2f;
  static constexpr float kTapPixels = 15.0f;
  // Hits one hook throw looks at; further ones along the ray are dropped.
  static constexpr int kHookHits = 20;
  // A throw from the ground hops first, for this long, at this upward speed.
  static constexpr float kHopSeconds = 0.2f;
  static constexpr float kHopSpeed = 1.0f;
  // Every departure from the ground outside a hook adds this upward speed.
  static constexpr float kLeaveGroundSpeed = 7.0f;
  // How fast the player turns toward where it walks: the share of the way per
  // physics step is this times the step.
  static constexpr float kTurnRate = 17.0f;
  // The landing dust follows the player this long, this far below its centre.
  static constexpr float kLandingEffectSeconds = 0.2f;
  static constexpr float kLandingEffectDrop = 1.0f;
  // Before the level starts the camera waits this far out, then zooms in over kZoomInSeconds.
  static constexpr float kIdleZoom = 4.3f;
  static constexpr float kIdleCameraSmoothness = 0.3f;
  static constexpr float kZoomInSeconds = 1.0f;
  // What one coin that reaches the player is worth.
  static constexpr int kCoinValue = 10;
  static constexpr const char* kHookableTag = "Hookable";
  static constexpr const char* kWeakSpotName = "Hurtbox";
  static constexpr const char* kHookLineEndName = "HookLineEnd";
  static constexpr const char* kRunningParameter = "Running";
  // After a blow the player blinks this long, toggling this often; further blows
  // are ignored for kGetHitSeconds of it (the blink itself protects nothing).
  static constexpr float kBlinkSeconds = 2.5f;
  static constexpr float kBlinkInterval = 0.08f;
  static constexpr float kGetHitSeconds = 0.5f;
  // The knocked-out player flies back this long before it goes limp, and the
  // ragdoll is pushed along the blow's horizontal part times kDeathPushScale.
  static constexpr float kDeathRagdollDelay = 0.4f;
  static constexpr float kDeathPushScale = 30.0f;
  // A kill: the player is placed on the Titan over kKillPlacingSeconds, and the
  // camera plays its strike kKillCameraDelay after the Titan's cutscene began.
  static constexpr float kKillPlacingSeconds = 0.2f;
  static constexpr float kKillCameraDelay = 0.3f;
  static constexpr const char* kAttackState = "Attack";

  static void Properties(engine::PropertyDeclaration<PlayerController>& s);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  // --- the level controller ---
  // Holds the player still and frames it with the idle camera.
  void WaitForStartLevel() override;
  // Releases the player and moves the camera in to play; a second call does nothing.
  void StartLevel() override;
  // Puts the player at the start point: moves the node the player hangs under.
  void SetTransform(const engine::Node& startTransform) override;
  // Back on its feet after a knock-out, at full health, where it lies.
  void Revive() override;

  // --- a kill ---
  // The Titan's kill cutscene has shown the strike: the sword goes back, the
  // camera lets go of the Titan, and a frame later the player springs up, back in control.
  void FinishedDeathCutscene();

  // --- blows ---
  // The player's strike hitbox touched a "Hurtbox": from behind or beside a live
  // Titan, the kill begins.
  void Hit(const engine::Collision& col, engine::Node& who);
  // A Titan hitbox (`who`, on `hitter`) touched the player's "Hurtbox". An active
  // one costs `damage` health, knocks the player back and blinks it, or knocks it
  // out; an inactive one only bounces it off.
  void GetHit(const engine::Collision& col, const HookableTitan* hitter, engine::Node& who, int damage);
  // Limp (the bodies simulated, the animator and the solid colliders off) or animated.
  void ToggleRagdoll(bool ragdoll, const engine::Vec3& force);
  void ToggleVisibility(bool visibility);

  // --- coins ---
  // A coin reached the player.
  void GrabCoin() { uiCoins_ += kCoinValue; }
  int realCoins() const override { return realCoins_; }
  void realCoins(int value) { realCoins_ = value; }
  int uiCoins() const { return uiCoins_; }
  void uiCoins(int value) { uiCoins_ = value; }

  // --- what others read and write ---
  State CurrentState() const { return CurrentState_; }
  void CurrentState(State value) { CurrentState_ = value; }
  bool run() const { return run_; }
  void run(bool value) override { run_ = value; }
  bool inputActive() const { return inputActive_; }
  void inputActive(bool value) override { inputActive_ = value; }
  bool pcControls() const { return pcControls_; }
  void pcControls(bool value) { pcControls_ = value; }
  bool invulnerable() const { return invulnerable_; }
  void invulnerable(bool value) { invulnerable_ = value; }
  float Health() const { return Health_; }
  void Health(float value) { Health_ = value; }
  float maxHealth() const { return maxHealth_; }
  CameraController* cameraController() const { return cameraController_.get(); }
  void cameraController(CameraController* value);
  engine::Node* MainBone() const override { return MainBone_.get(); }
  PlayerMovementController* movementController() const { return movementController_.get(); }
  engine::Animator* playerAnimator() const { return playerAnimator_.get(); }
  bool hooking() const;
  engine::Vec3 position() const;
  // The anchor of the hook that is out, null when none is.
  engine::SceneObject* hookWallInstance() const;
  float lastTimeTapDown() const { return lastTimeTapDown_; }
  const engine::Vec3& startTapPosition() const { return startTapPosition_; }

  engine::Event<int> onRecieveDamage;
  engine::Event<> onDeath;

  // --- what the follow camera sees ---
  engine::Node& FollowedNode() override;
  engine::Node& WatchedWhenDead() override;
  bool LiesDead() const override { return CurrentState_ == State::Dead; }
  bool TakesFingerLook() const override;
  engine::Event<int>& DamageReceived() override { return onRecieveDamage; }

  // --- what the level controller sees ---
  engine::Component& playerComponent() override { return *this; }
  engine::Event<>& KnockedOut() override { return onDeath; }
  engine::Component* followCamera() const override;
  engine::Component* followCameraView() const override;

 private:
  void ThrowHook();
  // The Titan whose weak spot `node` is, or null.
  static HookableTitan* WeakSpotTitan(const engine::Node& node);
  engine::Routine HookRoutine(engine::Vec3 position, engine::Vec3 normal, engine::Ref<engine::Node> target);
  void TurnToward(const engine::Vec3& direction, float share);
  void OnHookBegin(engine::Node& hookPoint, const engine::Vec3& normal);
  void OnHookEnd();
  void OnPlayerLand();
  void OnPlayerAir();
  void HideHookWall();
  engine::Routine BackInControl();
  // `weakSpot` is the struck one: it tells whether the Titan is still there.
  engine::Routine KillTitan(HookableTitan& titan, engine::Ref<engine::Collider> weakSpot);
  engine::Routine HitRoutine(engine::Vec3 normal);
  engine::Routine DeathRoutine(engine::Vec3 normal);
  engine::Routine invulnerabilityAnimation(float duration, float interval);
  static void Show(const engine::Ref<engine::SceneObject>& object, bool shown);
  static void Sound(const engine::Ref<engine::AudioSource>& source);

  // Content.
  engine::Ref<CameraController> cameraController_;
  engine::Ref<engine::SceneObject> hookTip_;
  engine::Ref<engine::LineRenderer> HookLine_;
  engine::Ref<engine::Node> hookLineRoot_;
  engine::Ref<engine::SceneObject> swordBack_;
  engine::Ref<engine::SceneObject> swordOnHand_;
  engine::TemplateRef hookWallTemplate_;
  engine::Ref<engine::Node> MainBone_;
  engine::TemplateRef vfxImpact_;
  engine::Ref<engine::SceneObject> vfxSpeed_;
  engine::Ref<engine::AudioSource> sfxHookThrow_;
  engine::Ref<engine::AudioSource> sfxRope_;
  engine::Ref<engine::AudioSource> sfxLanding_;
  engine::Ref<engine::SceneObject> idleCameraTarget_;
  engine::Ref<engine::SceneObject> idleCameraPole_;
  engine::FloatCurve cameraZoomOutCurve_;
  engine::Ref<Hitbox> Hitbox_;
  std::vector<engine::Ref<engine::RigidBody>> ragdollBones_;
  std::vector<engine::Ref<engine::Collider>> characterColliders_;
  std::vector<engine::Ref<engine::SceneObject>> characterMeshes_;
  float Health_ = 100;
  bool run_ = true;
  bool inputActive_ = false;
  bool pcControls_ = false;
  bool invulnerable_ = false;
  int realCoins_ = 0;
  int uiCoins_ = 0;

  // Found at creation.
  engine::Ref<PlayerMovementController> movementController_;
  engine::Ref<engine::Animator> playerAnimator_;
  float maxHealth_ = 100;
  bool animatorHasRunning_ = false;

  // State.
  engine::Ref<engine::SceneObject> hookWallInstance_;
  engine::Quat hookWallRotation_;  // the anchor's as made, before it is turned into a surface
  std::string hitLine_;            // the log line of the last blow
  float lastTimeTapDown_ = 0;
  engine::Vec3 startTapPosition_;
  engine::Ref<engine::Node> lineHookEnd_;
  engine::Ref<engine::Node> hookPosition_;
  State CurrentState_ = State::Moving;
  std::array<engine::RaycastHit, kHookHits> hits_{};
};
