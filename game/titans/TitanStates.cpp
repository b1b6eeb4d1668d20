#include "game/titans/TitanStates.h"

#include <algorithm>

#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/Game.h"
#include "game/economy/CoinLauncher.h"
#include "game/player/Hitbox.h"
#include "game/player/PlayerController.h"
#include "game/timers/Looper.h"
#include "game/titans/ProtectObjective.h"

using engine::Color;
using engine::Node;
using engine::Quat;
using engine::Time;
using engine::Vec3;
using Zenko::Timers::Looper;

namespace {

// The turn toward `dir` by a share of the way, as a normalised blend of the two rotations.
void TurnToward(Node& node, const Vec3& dir, float share) {
  if (dir.sqrMagnitude() < 1e-12f) return;
  node.rotation(Quat::Lerp(node.rotation(), Quat::LookRotation(dir, Vec3::up()), share));
}

void StopAgent(engine::NavMeshAgent* agent) {
  if (agent && agent->isActiveAndEnabled()) agent->isStopped(true);
}

}  // namespace

// --- State ---

void Titan::State::Start() { startTime = Time::time(); }

void Titan::State::Execute() {
  const float elapsed = Time::time() - startTime;
  // By index: an action may add events (a later attack never does, but the list is the state's own).
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].Executed || !(events[i].Time < elapsed)) continue;
    events[i].Executed = true;
    // Taken out, not copied: it never runs again, and the list may grow while it runs.
    std::function<void()> action = std::move(events[i].Action);
    action();
  }
}

bool Titan::State::Ended() const { return Time::time() > startTime + kDefaultLength; }

// --- Idle ---

void Titan::IdleState::Start() {
  startTime = Time::time();
  if (engine::NavMeshAgent* agent = titan->agent()) agent->isStopped(true);
  titan->setAnim("Idle");
}

bool Titan::IdleState::Ended() const { return !loop && Time::time() > startTime + duration; }

// --- Walk ---

void Titan::WalkState::Start() {
  startTime = Time::time();
  walking_ = false;
  engine::NavMeshAgent* agent = titan->agent();
  if (!agent) return;
  agent->isStopped(false);
  // Only here: a walk toward the player heads for where the player was when it began.
  if (const Node* goal = target.get()) agent->SetDestination(FloorPosition(goal->position()));
}

void Titan::WalkState::Execute() {
  if (!target && PlayerController::HasInstance()) target = &PlayerController::Instance().node();
  engine::NavMeshAgent* agent = titan->agent();
  if (!agent) return;
  Node& body = titan->node();
  const Vec3 dir = GetDelta(body.position(), agent->steeringTarget()).normalized();
  walking_ = Vec3::Angle(dir, body.forward()) <= (walking_ ? maxRotationWalkingOn : maxRotationWalking);
  if (!walking_) {
    agent->isStopped(true);
    TurnToward(body, dir, std::clamp(Time::fixedDeltaTime() * RotationSpeed, 0.0f, 1.0f));
    titan->setAnim(Vec3::Dot(dir, body.right()) > 0 ? "RotateRight" : "RotateLeft");
  } else {
    titan->setAnim("Walk");
    agent->isStopped(false);
  }
}

bool Titan::WalkState::Ended() const {
  const Node* goal = target.get();
  // A target that is gone, and no player to fall back on: nothing left to reach.
  if (!goal) return Time::time() > startTime + duration;
  const float d = CheckDistance(goal->position(), titan->node().position());
  if (untilReachGoal) return d < goalRadius;
  return Time::time() > startTime + duration || d < goalRadius;
}

// --- Attack ---

bool Titan::AttackState::TargetIsPlayer() const {
  const Node* target = attackTarget.get();
  return target && target->sceneObject().GetComponent<PlayerController>() != nullptr;
}

void Titan::AttackState::ArmHitboxes(bool armed) {
  for (const auto& hitbox : titan->AttackHitboxes()) {
    if (!hitbox) continue;
    hitbox->IsActive(armed);
    hitbox->sceneObject().SetActive(armed);
  }
}

void Titan::AttackState::TurnTowardPlayer() {
  // Runs on its own for its whole span, whatever the Titan does meanwhile.
  engine::Ref<Titan> self = titan;
  const float share = titan->behaviour().attackLookAtPlayerSpeed * Time::fixedDeltaTime();
  Looper(kTurnSeconds, [self, share](float) {
    Titan* t = self.get();
    if (!t || !PlayerController::HasInstance()) return;
    const Vec3 delta = GetDelta(t->node().position(), PlayerController::Instance().node().position());
    TurnToward(t->node(), delta.normalized(), std::clamp(share, 0.0f, 1.0f));
  });
}

void Titan::AttackState::Start() {
  startTime = Time::time();
  Node* target = attackTarget.get();
  ProtectObjective* tower = target ? target->sceneObject().GetComponentInChildren<ProtectObjective>() : nullptr;
  StopAgent(titan->agent());
  // Events of earlier attacks stay: one cut short before it ran keeps waiting for its
  // time. Those that have run go, so that the list keeps its size over a level.
  std::erase_if(events, [](const Event& e) { return e.Executed; });
  if (TargetIsPlayer()) {
    events.push_back({[this] {
                        TurnTowardPlayer();
                        titan->setAnim("AttackPlayer");
                      },
                      0});
    events.push_back({[this] { ArmHitboxes(true); }, kArmTime});
    events.push_back({[this] {
                        const Node* point = titan->vfxGroundHitAttackPoint();
                        if (titan->vfxGroundHitAttack().empty() || !point) return;
                        const float yaw = engine::Random::Range(0.0f, 360.0f);
                        engine::Spawn(titan->vfxGroundHitAttack().name, point->position(),
                                      Quat::AngleAxis(yaw, Vec3::up()));
                      },
                      kGroundHitTime});
    events.push_back({[this] { ArmHitboxes(false); }, kDisarmTime});
  } else {
    events.push_back({[this] { titan->setAnim("Attack"); }, 0});
    // Kept in the state, so that the event holds a pointer alone (no allocation).
    towerStruck_ = tower;
    events.push_back({[this] {
                        if (ProtectObjective* t = towerStruck_.get()) t->DestroyPart();
                      },
                      kTowerBlowTime});
  }
}

bool Titan::AttackState::Ended() const {
  return Time::time() > startTime + (TargetIsPlayer() ? kPlayerAttackLength : kTowerAttackLength);
}

// --- Getting hit ---

void Titan::GettingHitState::Start() {
  startTime = Time::time();
  StopAgent(titan->agent());
  if (engine::SceneObject* marker = titan->targetIndicator()) marker->SetActive(false);
  titan->behaviourActive(false);
}

// --- Dying ---

std::vector<Titan::DieState::SlotColors> Titan::DieState::ReadColors() const {
  std::vector<SlotColors> colors;
  if (engine::SkinnedMeshRenderer* mesh = titan->meshTitan()) {
    for (int slot = 0; slot < mesh->materialCount(); ++slot) {
      // The renderer's own copy: the other Titans keep their colours.
      const engine::Material& m = *mesh->GetMaterial(slot);
      colors.push_back({m.GetColor(engine::Material::kColor), m.GetColor(engine::Material::kEmission)});
    }
  }
  return colors;
}

std::vector<Titan::DieState::SlotColors> Titan::DieState::Uniform(const std::vector<Color>& pair) const {
  return std::vector<SlotColors>(initialColors_.size(), SlotColors{pair[0], pair[1]});
}

void Titan::DieState::Fade(std::vector<SlotColors> from, std::vector<SlotColors> to, float seconds) {
  engine::Ref<engine::SkinnedMeshRenderer> mesh = titan->meshTitan();
  Looper(seconds, [mesh, from = std::move(from), to = std::move(to)](float t) {
    engine::SkinnedMeshRenderer* m = mesh.get();
    if (!m) return;
    for (size_t slot = 0; slot < from.size() && slot < to.size(); ++slot) {
      engine::Material& material = *m->GetMaterial(static_cast<int>(slot));
      material.SetColor(engine::Material::kColor, Color::Lerp(from[slot].color, to[slot].color, t));
      material.SetColor(engine::Material::kEmission, Color::Lerp(from[slot].emission, to[slot].emission, t));
    }
  });
}

void Titan::DieState::Start() {
  startTime = Time::time();
  // The body falls as a ragdoll: its agent leaves the walkers, or the spot where it
  // fell would stay taken, and the Titans still standing would steer round it (or,
  // boxed in by a few, stand still) for the rest of the level.
  if (engine::NavMeshAgent* agent = titan->agent()) agent->enabled(false);
  if (CoinLauncher* coins = titan->coinLauncher()) coins->Launch();
  initialColors_ = ReadColors();
  Fade(initialColors_, Uniform(titan->colorImpactTitan()), kFlashSeconds);
  events.clear();
  events.push_back({[this] { Fade(ReadColors(), initialColors_, kFlashBackSeconds); }, kFlashBackTime});
  events.push_back(
      {[this] { Fade(ReadColors(), Uniform(titan->colorDeathTitan()), kDeathFadeSeconds); }, kDeathFadeTime});
  const Vec3 push = (titan->node().forward() + Vec3::down()).normalized() * kPushSpeed;
  titan->ToggleRagdoll(true, push);
  titan->IsDead(true);
  if (Game::HasInstance()) Game::Instance().TitanDied(*titan);
  titan->onDeath();
}
