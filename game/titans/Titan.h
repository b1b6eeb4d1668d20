#pragma once
// A giant that walks the level's navigation mesh. It notices the player in its
// view cone, decides now and then whether to chase the player, walk to the tower,
// strike one of them or stand, hurts the player through its hitboxes, and dies
// through the kill cutscene the player's strike on its weak spot starts. Its
// moods are the state objects of TitanStates.h; this drives them.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/PropertyTable.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "game/core/LevelTitan.h"
#include "game/player/HookableTitan.h"
#include "game/titans/TitanBehaviourValues.h"

namespace engine {
class Animator;
class Collider;
class CutsceneDirector;
class NavMeshAgent;
class Node;
class ProbeWriter;
class RigidBody;
class SceneObject;
class SkinnedMeshRenderer;
struct Collision;
}  // namespace engine

class CoinLauncher;
class Hitbox;

class Titan : public LevelTitan, public HookableTitan {
 public:
  class State;
  class IdleState;
  class WalkState;
  class AttackState;
  class GettingHitState;
  class DieState;

  // The horizontal offset from one node to another, and the signed angle from
  // the first node's facing to it (positive to its right).
  struct DirectionToOther {
    engine::Vec3 Vector;
    float Angle = 0;
  };

  // The Titan chasing the player, if any: only one chases at a time. A weak
  // handle, so the chaser of a level that is gone counts as none.
  static inline engine::Ref<Titan> titanFollowingPlayer;
  // Share of the turn a walking Titan makes per second while it turns in place,
  // and the heading error in degrees beyond which it stops to turn.
  static constexpr float RotationSpeed = 0.2f;
  static constexpr float maxRotationWalking = 20.0f;
  // Once on its way, a Titan walks on until its corner is this far off: the
  // walkers' steering bends its path round props and other Titans by more than
  // 20 degrees, and stopping for that, the bent path turned it back each time
  // it set off, and it stood at the same spot for the rest of the level.
  static constexpr float maxRotationWalkingOn = 45.0f;
  // Body size per unit of local scale along z.
  static constexpr float localBodyRadius = 8.0f;
  // Every blow of a Titan takes this much of the player's health.
  static constexpr int kHitDamage = 25;
  // The player is handed back this long into the kill cutscene.
  static constexpr float kKillHandOverSeconds = 0.7f;
  static constexpr const char* kPlayerTrack = "PlayerTrack";
  // A walk to the player starts beyond body size plus this, and ends within body size plus kPlayerGoalMargin.
  static constexpr float kChaseStartMargin = 6.0f;
  static constexpr float kPlayerGoalMargin = 5.0f;
  // A Titan farther than body size plus the tower's radius plus this walks to the tower.
  static constexpr float kTowerWalkMargin = 1.0f;
  // The time the player was last seen before it ever was.
  static constexpr float kNeverSeen = -100.0f;
  // Idle lengths, as shares of idleTime, after a decision not to strike the player or the tower.
  static constexpr float kIdleNearPlayerShare = 0.7f;
  static constexpr float kIdleNearTowerShare = 1.5f;

  Titan();
  ~Titan() override;

  // --- the geometry everyone shares ---
  static engine::Vec3 FloorPosition(const engine::Vec3& p) { return {p.x, 0, p.z}; }
  static engine::Vec3 GetDelta(const engine::Vec3& a, const engine::Vec3& b) { return {b.x - a.x, 0, b.z - a.z}; }
  static float CheckDistance(const engine::Vec3& a, const engine::Vec3& b) { return GetDelta(a, b).magnitude(); }
  static DirectionToOther GetDirectionToOther(const engine::Node& from, const engine::Node& to);

  // --- the player's kill sequence ---
  // The player's strike landed: stand still, hide the marker, stop deciding.
  void HitBegin() override;
  // Plays the kill cutscene with the player's animator on its player track, and
  // hands the player back kKillHandOverSeconds into it.
  void GetHit(engine::Animator& playerAnimator) override;
  // Called by the kill cutscene when the Titan is to die.
  void GetKill();
  engine::Node& LookAtDeath() override;
  engine::Node& PlayerReference() override;
  engine::Node& killCamPole() override;
  const engine::Node& body() const override { return node(); }

  // Between an animated body with its solid colliders and a limp one; a ragdoll
  // gets `force` on the neck bone as a change of velocity.
  void ToggleRagdoll(bool ragdoll, const engine::Vec3& force);

  // --- what the states use ---
  void ChangeState(State& newState);
  // Fires the trigger unless it was the last one fired.
  void setAnim(const std::string& which);
  // Every hitbox reports here: a touch on the player's hurtbox is a blow.
  void HitSomething(const engine::Collision& col, engine::Node& who);

  bool IsDead() const override { return IsDead_; }
  void IsDead(bool value) { IsDead_ = value; }
  bool behaviourActive() const { return behaviourActive_; }
  void behaviourActive(bool value) { behaviourActive_ = value; }
  float bodySize() const;
  const TitanBehaviourValues& behaviour() const;
  engine::NavMeshAgent* agent() const { return agent_.get(); }
  engine::Animator* animator() const { return animator_.get(); }
  engine::CutsceneDirector* director() const { return director_.get(); }
  engine::SceneObject* targetIndicator() const { return targetIndicator_.get(); }
  engine::SkinnedMeshRenderer* meshTitan() const { return meshTitan_.get(); }
  CoinLauncher* coinLauncher() const { return CoinLauncher_.get(); }
  const std::vector<engine::Ref<engine::RigidBody>>& bones() const { return bones_; }
  const std::vector<engine::Ref<engine::Collider>>& solidColliders() const { return solidColliders_; }
  const std::vector<engine::Ref<Hitbox>>& AttackHitboxes() const { return AttackHitboxes_; }
  const std::vector<engine::Color>& colorImpactTitan() const { return colorImpactTitan_; }
  const std::vector<engine::Color>& colorDeathTitan() const { return colorDeathTitan_; }
  const engine::TemplateRef& vfxGroundHitAttack() const { return vfxGroundHitAttack_; }
  engine::Node* vfxGroundHitAttackPoint() const { return vfxGroundHitAttackPoint_.get(); }
  engine::Node* RootBone() const;

  IdleState& Idle() { return *Idle_; }
  WalkState& Walk() { return *Walk_; }
  AttackState& Attack() { return *Attack_; }
  GettingHitState& GettingHit() { return *GettingHit_; }
  DieState& Die() { return *Die_; }
  State* CurrentState() const { return CurrentState_; }
  // The current state's name ("Idle", "Walk", ...), "None" before the first.
  std::string stateName() const;
  int currentStateIterations() const { return currentStateIterations_; }
  const std::string& currentAnimState() const { return currentAnimState_; }
  bool playerInView() const { return playerInView_; }
  float lastSeenPlayerTime() const { return lastSeenPlayerTime_; }
  float distanceToPlayer() const { return distanceToPlayer_; }
  float distanceToTower() const { return distanceToTower_; }
  float angleToPlayer() const { return angleToPlayer_; }
  bool chasing() const { return titanFollowingPlayer.get() == this; }
  engine::Vec3 position() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  // The snapshot keeps one entry per class, so the Titan listed there lists every
  // live Titan of the level under "titans": name, state, position, IsDead, chasing.
  void OnProbe(engine::ProbeWriter& out) const override;

  static void Properties(engine::PropertyDeclaration<Titan>& p);

 private:
  void BehaviourManager();
  void BehaviourTick();
  void IdleFor(float duration);
  void AttackTarget(engine::Node& target);
  void OnLevelStart();
  void OnPlayerDown();
  engine::Routine WaitForDirector();

  // Content.
  engine::Asset<TitanBehaviourValues> behaviour_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Node> LookAtDeath_;
  engine::Ref<CoinLauncher> CoinLauncher_;
  engine::Ref<engine::SceneObject> targetIndicator_;
  engine::Ref<engine::SceneObject> RootBone_;
  engine::Ref<engine::RigidBody> kneckBone_;
  std::vector<engine::Ref<engine::Collider>> solidColliders_;
  std::vector<engine::Color> colorImpactTitan_{engine::Color{1, 1, 1, 1}, engine::Color{1, 1, 1, 1}};
  std::vector<engine::Color> colorDeathTitan_{engine::Color{0.25f, 0.25f, 0.25f, 1}, engine::Color{0, 0, 0, 1}};
  engine::Ref<engine::SkinnedMeshRenderer> meshTitan_;
  engine::Ref<engine::Node> PlayerReference_;
  engine::Ref<engine::Node> killCamPole_;
  std::vector<engine::Ref<Hitbox>> hazardsHitboxes_;
  std::vector<engine::Ref<Hitbox>> AttackHitboxes_;
  engine::TemplateRef vfxGroundHitAttack_;
  engine::Ref<engine::Node> vfxGroundHitAttackPoint_;

  // Found at creation.
  engine::Ref<engine::CutsceneDirector> director_;
  engine::Ref<engine::NavMeshAgent> agent_;
  std::vector<engine::Ref<engine::RigidBody>> bones_;

  // The states, made once and reused.
  std::unique_ptr<IdleState> Idle_;
  std::unique_ptr<WalkState> Walk_;
  std::unique_ptr<AttackState> Attack_;
  std::unique_ptr<GettingHitState> GettingHit_;
  std::unique_ptr<DieState> Die_;

  // Runtime.
  bool IsDead_ = false;
  bool behaviourActive_ = true;
  std::string currentAnimState_;
  State* CurrentState_ = nullptr;
  float nextTickTime_ = 0;
  float lastSeenPlayerTime_ = kNeverSeen;
  float startChaseTime_ = 0;
  float endChaseTime_ = 0;
  float distanceToPlayer_ = 0;
  float distanceToTower_ = 0;
  float angleToPlayer_ = 0;
  bool playerInView_ = false;
  int currentStateIterations_ = 0;
};
