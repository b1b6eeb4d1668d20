#pragma once
// A Titan's five moods: standing, walking, striking, being struck and dying.
// Each is a small object its Titan makes once and enters again and again. A
// state starts, runs once per physics step, and says when it has ended so the
// Titan may decide anew; its timed events fire once each, in the physics steps
// after their time since the state's start has passed.

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/titans/Titan.h"

class ProtectObjective;

class Titan::State {
 public:
  struct Event {
    std::function<void()> Action;
    float Time = 0;
    bool Executed = false;
  };
  // A state that has run this long counts as ended, unless it says otherwise.
  static constexpr float kDefaultLength = 0.5f;

  virtual ~State() = default;
  virtual const char* name() const = 0;
  virtual void Start();
  virtual void Execute();
  virtual bool Ended() const;

  float startTime = 0;
  Titan* titan = nullptr;
  std::vector<Event> events;
};

class Titan::IdleState : public Titan::State {
 public:
  const char* name() const override { return "Idle"; }
  void Start() override;
  bool Ended() const override;

  bool loop = false;
  float duration = 0;
};

class Titan::WalkState : public Titan::State {
 public:
  const char* name() const override { return "Walk"; }
  void Start() override;
  void Execute() override;
  bool Ended() const override;

  engine::Ref<engine::Node> target;
  float duration = 0;
  bool untilReachGoal = false;
  float goalRadius = 0;

 private:
  bool walking_ = false;  // on its way, not turning where it stands
};

class Titan::AttackState : public Titan::State {
 public:
  // An attack on the player: the turn toward it, the strike window and the ground impact.
  static constexpr float kTurnSeconds = 1.2f;
  static constexpr float kArmTime = 1.1f;
  static constexpr float kGroundHitTime = 1.4f;
  static constexpr float kDisarmTime = 1.6f;
  static constexpr float kPlayerAttackLength = 3.0f;
  // An attack on the tower knocks off a part this far in.
  static constexpr float kTowerBlowTime = 0.3f;
  static constexpr float kTowerAttackLength = 1.5f;

  // Room for an attack's events and those a cut-short one left: the first attack of
  // each Titan comes in the middle of play.
  AttackState() { events.reserve(8); }

  const char* name() const override { return "Attack"; }
  void Start() override;
  bool Ended() const override;

  engine::Ref<engine::Node> attackTarget;

 private:
  bool TargetIsPlayer() const;
  void ArmHitboxes(bool armed);
  void TurnTowardPlayer();

  engine::Ref<ProtectObjective> towerStruck_;  // the tower the last tower attack aimed at
};

class Titan::GettingHitState : public Titan::State {
 public:
  const char* name() const override { return "GettingHit"; }
  void Start() override;
};

class Titan::DieState : public Titan::State {
 public:
  // The white flash, its fade back, and the slow fade to the dead body's colours.
  static constexpr float kFlashSeconds = 0.05f;
  static constexpr float kFlashBackTime = 0.1f;
  static constexpr float kFlashBackSeconds = 0.1f;
  static constexpr float kDeathFadeTime = 0.3f;
  static constexpr float kDeathFadeSeconds = 1.0f;
  // The neck bone is thrown forward and down at this speed.
  static constexpr float kPushSpeed = 200.0f;

  const char* name() const override { return "Die"; }
  void Start() override;

 private:
  // The main and emission colours of one material slot of the Titan's mesh.
  struct SlotColors {
    engine::Color color;
    engine::Color emission;
  };
  std::vector<SlotColors> ReadColors() const;
  // Fades every slot from `from` toward `to` over `seconds`.
  void Fade(std::vector<SlotColors> from, std::vector<SlotColors> to, float seconds);
  std::vector<SlotColors> Uniform(const std::vector<engine::Color>& pair) const;

  std::vector<SlotColors> initialColors_;
};
