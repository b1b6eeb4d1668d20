// AnimationTimer against a real Animator: 0 before the watched state, its padded
// share while it plays, 1 once the machine has moved on, and one final true tick.

#include <gtest/gtest.h>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "game/timers/AnimationTimer.h"
#include "tests/support/TestWorld.h"

namespace {

using Zenko::Timers::AnimationTimer;

// An attack of one second that plays out into idle.
constexpr const char* kController = R"({
  "parameters": [{"name": "Attack", "type": "Trigger"}],
  "states": [
    {"name": "Idle", "length": 1.0},
    {"name": "Attack", "length": 1.0, "loop": false}
  ],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}]},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}
  ]
})";

// Boots one object whose Animator starts in Idle. The timer under test is a plain object built on
// that Animator, so each test makes its own and steps the world to move the state machine along.
class AnimationTimerTest : public ::testing::Test {
 protected:
  AnimationTimerTest() {
    engine::RegisterAnimationComponents(world.registry());
    world.WriteFile("assets/animators/Titan.json", kController);
    world.Scene("Level", R"({"objects": [{"name": "Titan", "components": [
      {"type": "Animator", "controller": "animators/Titan"}]}]})");
    world.engine().Boot("Level");
    animator = world.engine().FindFirstObjectOfType<engine::Animator>();
  }

  testing_support::TestWorld world;
  engine::Animator* animator = nullptr;
};

TEST_F(AnimationTimerTest, ReportsZeroBeforeItsStateItsShareWhileItPlaysAndOneAfter) {
  ASSERT_NE(animator, nullptr);
  // The last argument is a share of the state's length left out at the start, so progress is
  // (played - 0.2) / 0.8: a state 0.6 through counts as 0.5.
  AnimationTimer timer(*animator, "Attack", 0.2f);
  world.Step(3, 0.1f);
  EXPECT_EQ(timer.TimeNormalized(), 0.0f);
  EXPECT_TRUE(timer.Tick());
  // Idle plays both before and after the attack, so the current state alone cannot tell the two
  // apart. The started flag does: the same Idle gives 0 here and 1 at the end.
  EXPECT_FALSE(timer.started());

  animator->SetTrigger("Attack");
  world.Step(1, 0.1f);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Attack"));
  // Inside the padding the state counts as not yet started; seeing it takes its length.
  EXPECT_EQ(timer.TimeNormalized(), 0.0f);
  EXPECT_TRUE(timer.started());
  EXPECT_FLOAT_EQ(timer.duration(), 1.0f);

  world.Step(5, 0.1f);
  // The share is read from the Animator instead of assumed, because the transition may have used
  // up part of the step in which it happened.
  const float played = animator->GetCurrentAnimatorStateInfo().normalizedTime;
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Attack"));
  EXPECT_NEAR(timer.TimeNormalized(), (played - 0.2f) / 0.8f, 1e-5f);
  // Raw time is the normalized share times the state's duration, which is one second here.
  EXPECT_NEAR(timer.TimeRaw(), timer.TimeNormalized() * 1.0f, 1e-5f);
  EXPECT_TRUE(timer.Tick());

  // The limit of 100 frames keeps a state machine that never leaves Attack from hanging the test;
  // the assertion after the loop then fails.
  int frames = 0;
  while (animator->GetCurrentAnimatorStateInfo().IsName("Attack") && frames++ < 100) world.Step(1, 0.1f);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
  EXPECT_EQ(timer.TimeNormalized(), 1.0f);
  EXPECT_FLOAT_EQ(timer.TimeRaw(), 1.0f);
  EXPECT_TRUE(timer.Tick());   // the one final tick
  EXPECT_FALSE(timer.Tick());
  EXPECT_FALSE(timer.Tick());
}

// Here the machine never leaves the watched state, so the end has to be recognised from the share
// reaching 1. Play jumps straight to a point in the state, and no world step is needed before the
// timer reads it.
TEST_F(AnimationTimerTest, AStateHeldAtItsEndGivesOneFinalTickToo) {
  ASSERT_NE(animator, nullptr);
  AnimationTimer timer(*animator, "Idle");
  animator->Play("Idle", 0, 0.5f);
  EXPECT_NEAR(timer.TimeNormalized(), 0.5f, 1e-5f);
  animator->Play("Idle", 0, 1.0f);
  EXPECT_TRUE(timer.Tick());
  EXPECT_TRUE(timer.finalTick());
  EXPECT_FALSE(timer.Tick());
}

}  // namespace
