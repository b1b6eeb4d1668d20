/*
 * Drives a Titan as a state machine: Update decides, at random intervals, which state comes next,
 * and FixedUpdate executes the current one. Awake wires up the level events, bones and hitboxes
 * and enters the idle state, but decisions wait until the level starts. They are then taken only
 * when the current state has ended, with the player considered before the tower. Blows landed by
 * the hitboxes are passed on to the player, while a kill of the Titan itself goes through a
 * cutscene and the death state.
 */
#include "game/titans/Titan.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/CutsceneDirector.h"
#include "engine/content/FieldWriter.h"
#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "engine/core/Probe.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/Game.h"
#include "game/economy/CoinLauncher.h"
#include "game/player/Hitbox.h"
#include "game/player/PlayerController.h"
#include "game/titans/ProtectObjective.h"
#include "game/titans/TitanStates.h"

using engine::Node;
using engine::Time;
using engine::Vec3;

namespace {

// A Titan without an asset behaves as a freshly made one: it chases, notices nothing.
const TitanBehaviourValues kNoBehaviour;

}  // namespace

// The states are made once and reused for the Titan's whole life. CurrentState_ points at one of
// them, and repeats are recognised by comparing addresses.
Titan::Titan()
    : Idle_(std::make_unique<IdleState>()),
      Walk_(std::make_unique<WalkState>()),
      Attack_(std::make_unique<AttackState>()),
      GettingHit_(std::make_unique<GettingHitState>()),
      Die_(std::make_unique<DieState>()) {}

// Defined here, where TitanStates.h is included, because deleting the states through their
// unique_ptr members needs the complete types.
Titan::~Titan() = default;

void Titan::Properties(engine::PropertyDeclaration<Titan>& p) {
  p.Add("behaviour", &Titan::behaviour_)
      .Add("animator", &Titan::animator_)
      .Add("LookAtDeath", &Titan::LookAtDeath_)
      .Add("CoinLauncher", &Titan::CoinLauncher_)
      .Add("targetIndicator", &Titan::targetIndicator_)
      .Add("RootBone", &Titan::RootBone_)
      .Add("kneckBone", &Titan::kneckBone_)
      .Add("solidColliders", &Titan::solidColliders_)
      .Add("colorImpactTitan", &Titan::colorImpactTitan_)
      .Add("colorDeathTitan", &Titan::colorDeathTitan_)
      .Add("meshTitan", &Titan::meshTitan_)
      .Add("PlayerReference", &Titan::PlayerReference_)
      .Add("killCamPole", &Titan::killCamPole_)
      .Add("hazardsHitboxes", &Titan::hazardsHitboxes_)
      .Add("AttackHitboxes", &Titan::AttackHitboxes_)
      .Add("vfxGroundHitAttack", &Titan::vfxGroundHitAttack_)
      .Add("vfxGroundHitAttackPoint", &Titan::vfxGroundHitAttackPoint_)
      .Add<std::string>("state", &Titan::stateName)
      .Probe()
      .Add<Vec3>("position", &Titan::position)
      .Probe()
      .Add<bool>("IsDead", &Titan::IsDead)
      .Probe()
      .Add<bool>("chasing", &Titan::chasing)
      .Probe()
      .Add<float>("bodySize", &Titan::bodySize)
      .Method("GetKill", &Titan::GetKill)
      .Check([](const Titan& t) -> std::string {
        if (t.colorImpactTitan_.size() != 2) return "colorImpactTitan needs two colours (main, emission)";
        if (t.colorDeathTitan_.size() != 2) return "colorDeathTitan needs two colours (main, emission)";
        return "";
      });
}

// --- geometry ---

Titan::DirectionToOther Titan::GetDirectionToOther(const Node& from, const Node& to) {
  DirectionToOther d;
  // Vector keeps the length GetDelta gives it; only the angle is taken from the normalized copy.
  d.Vector = GetDelta(from.position(), to.position());
  d.Angle = Vec3::SignedAngle(from.forward(), d.Vector.normalized(), Vec3::up());
  return d;
}

// Uses the local scale, so scaling on a parent node does not count.
float Titan::bodySize() const { return node().localScale().z * localBodyRadius; }

const TitanBehaviourValues& Titan::behaviour() const { return behaviour_ ? *behaviour_ : kNoBehaviour; }

Node* Titan::RootBone() const { return RootBone_ ? &RootBone_->node() : nullptr; }

Vec3 Titan::position() const { return node().position(); }

std::string Titan::stateName() const { return CurrentState_ ? CurrentState_->name() : "None"; }

void Titan::OnProbe(engine::ProbeWriter& out) const {
  // The probe of one Titan lists all those found in the view, not just itself.
  std::vector<Titan*> all;
  engine::EngineView::Current().FindObjectsOfType(all);
  nlohmann::json list = nlohmann::json::array();
  for (const Titan* t : all) {
    list.push_back({{"name", t->sceneObject().name()},
                    {"state", t->stateName()},
                    {"position", engine::FieldWriter<Vec3>::Write(t->position())},
                    {"IsDead", t->IsDead()},
                    {"chasing", t->chasing()}});
  }
  out.Field("titans", list);
}

// --- creation and the level ---

void Titan::Awake() {
  // Without a Game these events never arrive, and they are what switches deciding on.
  if (Game::HasInstance()) {
    Game& game = Game::Instance();
    // Never removed: the level controller ends with the level.
    game.onLevelStart.Subscribe(*this, [this] { OnLevelStart(); });
    game.onDead.Subscribe(*this, [this](bool) { OnPlayerDown(); });
    // Only the flag changes: the idle state entered by OnPlayerDown goes on, and the next decision
    // waits until it has ended. A dead Titan gets the flag too, but BehaviourManager tests IsDead_
    // before deciding.
    game.onRevive.Subscribe(*this, [this] { behaviourActive_ = true; });
  }
  agent_ = GetComponent<engine::NavMeshAgent>();
  bones_.clear();
  if (engine::SceneObject* root = RootBone_.get()) {
    std::vector<engine::RigidBody*> found;
    root->GetComponentsInChildren(found);
    for (engine::RigidBody* bone : found) bones_.emplace_back(bone);
  }
  auto report = [this](const engine::Collision& col, Node& who) { HitSomething(col, who); };
  // Touching a bone bounces the player off: these hitboxes stay harmless.
  for (const auto& bone : bones_) bone->sceneObject().AddComponent<Hitbox>().OnHitHurtbox(report);
  // Hazards are live from the start, while the attack hitboxes below begin with their whole
  // objects switched off.
  for (const auto& hitbox : hazardsHitboxes_) {
    if (!hitbox) continue;
    hitbox->OnHitHurtbox(report);
    hitbox->IsActive(true);
  }
  for (const auto& hitbox : AttackHitboxes_) {
    if (!hitbox) continue;
    hitbox->OnHitHurtbox(report);
    hitbox->sceneObject().SetActive(false);
  }
  // Must follow the filling of bones_, since it makes each bone kinematic and leaves the animator
  // in charge of the pose.
  ToggleRagdoll(false, Vec3::zero());
  director_ = GetComponent<engine::CutsceneDirector>();
  ChangeState(*Idle_);
  behaviourActive_ = false;
}

void Titan::Start() {
  if (Game::HasInstance()) Game::Instance().RegisterTitan(*this);
}

void Titan::OnDestroy() {
  // The Game may already be gone when a scene is torn down, hence the test.
  if (Game::HasInstance()) Game::Instance().UnregisterTitan(*this);
}

void Titan::OnLevelStart() {
  behaviourActive_ = true;
  // Set before ChangeState, which calls the state's Start(). Idle_ is normally current since
  // Awake, so this entry counts as repeat 1, and a first decision taken far from the tower then
  // walks towards it whatever the roll.
  Idle_->loop = false;
  Idle_->duration = behaviour().idleTime.GetRandomValue();
  ChangeState(*Idle_);
}

void Titan::OnPlayerDown() {
  // Dead Titans stand too, and stay dead.
  ChangeState(*Idle_);
  // This stops decisions only; FixedUpdate goes on executing the idle state.
  behaviourActive_ = false;
}

// --- states ---

void Titan::ChangeState(State& newState) {
  // Counts entries into the same state in a row: three idles give 0, 1, 2, and another state
  // starts again at 0. It has to be worked out before CurrentState_ is overwritten.
  currentStateIterations_ = &newState == CurrentState_ ? currentStateIterations_ + 1 : 0;
  newState.titan = this;
  CurrentState_ = &newState;
  newState.Start();
}

void Titan::setAnim(const std::string& which) {
  // A trigger is set only when the name changes, so a state may ask for its animation repeatedly
  // without restarting it.
  if (which == currentAnimState_) return;
  if (engine::Animator* a = animator_.get()) a->SetTrigger(which);
  currentAnimState_ = which;
}

void Titan::Update() { BehaviourManager(); }

void Titan::FixedUpdate() {
  if (CurrentState_) CurrentState_->Execute();
}

// --- deciding ---

void Titan::BehaviourManager() {
  const float now = Time::time();
  // The distances and the view test below are refreshed only on these ticks, so a decision uses
  // values measured in the same call.
  if (!behaviourActive_ || now < nextTickTime_) return;
  const TitanBehaviourValues& values = behaviour();
  if (ProtectObjective* tower = ProtectObjective::instance.get()) {
    distanceToTower_ = CheckDistance(tower->node().position(), node().position());
  }
  if (PlayerController::HasInstance()) {
    const Node& player = PlayerController::Instance().node();
    const Node* root = RootBone();
    distanceToPlayer_ = CheckDistance(player.position(), (root ? *root : node()).position());
    angleToPlayer_ = Vec3::Angle(node().forward(), GetDelta(node().position(), player.position()).normalized());
    // Angle is unsigned, so viewAngle counts to either side of the facing. With a body size of 5,
    // a viewAngle of 60, a viewDistance of 20 and a minimum of 4, a player at 50 degrees is seen
    // up to 25 units away, but one at 100 degrees only up to 9.
    playerInView_ = (angleToPlayer_ <= values.viewAngle && distanceToPlayer_ <= bodySize() + values.viewDistance) ||
                    distanceToPlayer_ <= bodySize() + values.minimunDetectionDistance;
    if (playerInView_) lastSeenPlayerTime_ = now;
  }
  // Sight is updated even while a state is still running, so lastSeenPlayerTime_ is current when
  // the decision finally comes.
  if (CurrentState_ && CurrentState_->Ended() && !IsDead_) BehaviourTick();
  nextTickTime_ = now + values.tickTime.GetRandomValue();
}

void Titan::IdleFor(float duration) {
  Idle_->loop = false;
  Idle_->duration = duration;
  ChangeState(*Idle_);
}

void Titan::AttackTarget(Node& target) {
  Attack_->attackTarget = &target;
  ChangeState(*Attack_);
}

// Picks the state that follows the one just ended. With no player, or a dead one, it returns
// without a change, so the ended state stays current and a later tick can try again.
void Titan::BehaviourTick() {
  // Drawn before anything is tested: one roll serves every choice of this decision.
  const int roll = engine::Random::Range(0, 101);
  if (!PlayerController::HasInstance()) return;
  PlayerController& player = PlayerController::Instance();
  if (player.CurrentState() == PlayerController::State::Dead) return;
  const TitanBehaviourValues& values = behaviour();
  const float now = Time::time();
  // Losing sight does not end the interest at once: with a searchForPlayerTime of 5, a player last
  // seen at second 10 still counts at 14 but no longer at 15.
  const bool recentlySeen = values.chasePlayer && now - lastSeenPlayerTime_ < values.searchForPlayerTime;
  const bool mayChase = (!titanFollowingPlayer && now - endChaseTime_ > values.minNotChaseTime) ||
                        (chasing() && now - startChaseTime_ > values.maxChaseTime);
  const bool idleRepeated = CurrentState_ == Idle_.get();

  if (recentlySeen && mayChase) {
    // The start time is stamped only when the claim is taken, so later decisions in the same chase
    // do not move it.
    if (!titanFollowingPlayer) {
      startChaseTime_ = now;
      titanFollowingPlayer = this;
    }
    if (distanceToPlayer_ >= bodySize() + kChaseStartMargin) {
      Walk_->target = &player.node();
      Walk_->duration = values.chaseTime.GetRandomValue();
      Walk_->untilReachGoal = false;
      Walk_->goalRadius = bodySize() + kPlayerGoalMargin;
      ChangeState(*Walk_);
    } else if ((roll <= values.chanceAttackPlayer && CurrentState_ != Attack_.get()) ||
               (idleRepeated && currentStateIterations_ >= 1)) {
      // The roll cannot choose two attacks in a row. After an attack, a failed roll leads to a
      // first idle (0) and perhaps a second (1), and the decision after that second one attacks
      // whatever the roll.
      AttackTarget(player.node());
    } else {
      IdleFor(values.idleTime.GetRandomValue() * kIdleNearPlayerShare);
    }
    return;
  }

  // Reached when the chase branch was not taken: the claim is given up, and endChaseTime_ starts
  // the minNotChaseTime pause before this Titan may claim again.
  if (chasing()) {
    endChaseTime_ = now;
    titanFollowingPlayer = nullptr;
  }
  ProtectObjective* tower = ProtectObjective::instance.get();
  if (!tower) {
    // A level without a tower: nothing to walk to or strike.
    IdleFor(values.idleTime.GetRandomValue());
    return;
  }
  // The walk aims for bodySize() plus the radius, 17 for a body of 5 and a radius of 12. The
  // margin is added only to the distance at which a new walk is considered.
  if (distanceToTower_ >= bodySize() + ProtectObjective::radius + kTowerWalkMargin) {
    if ((roll <= values.chanceMoveTowardTower && CurrentState_ != Walk_.get()) ||
        (idleRepeated && currentStateIterations_ >= 1)) {
      Walk_->target = &tower->node();
      Walk_->duration = values.walkTime.GetRandomValue();
      Walk_->untilReachGoal = false;
      Walk_->goalRadius = bodySize() + ProtectObjective::radius;
      ChangeState(*Walk_);
    } else {
      IdleFor(values.idleTime.GetRandomValue());
    }
  } else if ((roll <= values.chanceAttackTower && CurrentState_ != Attack_.get()) ||
             (idleRepeated && currentStateIterations_ >= 2)) {
    // Here a forced strike takes three idles in a row (0, 1, 2), one more than beside the player.
    AttackTarget(tower->node());
  } else {
    IdleFor(values.idleTime.GetRandomValue() * kIdleNearTowerShare);
  }
}

// --- blows and the kill ---

void Titan::HitSomething(const engine::Collision& col, Node& who) {
  // The hitboxes can still report contacts after death, so those are dropped here.
  if (IsDead_) return;
  const engine::Collider* touched = col.collider.get();
  // The collider touched may sit on a child object, so the controller is looked for up the
  // hierarchy.
  PlayerController* player = touched ? touched->sceneObject().GetComponentInParent<PlayerController>() : nullptr;
  // The player weighs the blow itself, from who's IsActive.
  if (player) player->GetHit(col, this, who, kHitDamage);
}

void Titan::HitBegin() { ChangeState(*GettingHit_); }

void Titan::GetHit(engine::Animator& playerAnimator) {
  engine::CutsceneDirector* d = director_.get();
  if (!d) return;
  // The first track of that name plays the player; a cutscene without one plays unbound.
  if (d->timeline() && d->timeline()->FindTrack(kPlayerTrack) >= 0) {
    d->SetBinding(kPlayerTrack, &playerAnimator.sceneObject());
  }
  d->Play();
  // Started after Play(), since the routine takes a director that is not playing as the sign to
  // hand over.
  StartRoutine(WaitForDirector());
}

engine::Routine Titan::WaitForDirector() {
  while (true) {
    // Fetched anew each frame because it may vanish during the wait. Whether it is gone, has
    // stopped or has passed kKillHandOverSeconds, the player is told all the same, so the cutscene
    // may still be running at that point.
    engine::CutsceneDirector* d = director_.get();
    if (!d || !d->isPlaying() || d->time() > kKillHandOverSeconds) break;
    co_await engine::NextFrame{};
  }
  if (PlayerController::HasInstance()) PlayerController::Instance().FinishedDeathCutscene();
}

void Titan::GetKill() {
  // Released here because BehaviourTick, the other place that gives up the claim, no longer runs
  // once IsDead_ is set.
  if (chasing()) titanFollowingPlayer = nullptr;
  ChangeState(*Die_);
}

// These three fall back to the Titan's own node when the reference is empty, so callers get a
// usable node either way.
Node& Titan::LookAtDeath() { return LookAtDeath_ ? *LookAtDeath_ : node(); }
Node& Titan::PlayerReference() { return PlayerReference_ ? *PlayerReference_ : node(); }
Node& Titan::killCamPole() { return killCamPole_ ? *killCamPole_ : node(); }

// --- the ragdoll ---

void Titan::ToggleRagdoll(bool ragdoll, const Vec3& force) {
  // Bones and solid colliders switch in opposite directions: as a ragdoll the bones are moved by
  // physics and the solid colliders are off.
  for (const auto& bone : bones_) {
    if (bone) bone->isKinematic(!ragdoll);
  }
  for (const auto& collider : solidColliders_) {
    if (collider) collider->enabled(!ragdoll);
  }
  if (ragdoll) {
    // Pushed only after the bones have stopped being kinematic, as a kinematic body does not
    // respond to forces. VelocityChange makes the push independent of the neck's mass.
    if (engine::RigidBody* neck = kneckBone_.get()) neck->AddForce(force, engine::ForceMode::VelocityChange);
  }
  // An animator left on would keep writing its pose over the bones that physics moves.
  if (engine::Animator* a = animator_.get()) a->enabled(!ragdoll);
}
