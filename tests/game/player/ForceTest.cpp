// The force family on the engine's own clock: the envelope, sleep and wake, and
// the pulls of the hook and the magnet.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "game/player/ComplexForce.h"
#include "game/player/FakeHookForce.h"
#include "game/player/Force.h"
#include "game/player/MagneticForce.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;

class ForceTest : public ::testing::Test {
 protected:
  // One frame of exactly one physics step: game time moves on by the fixed step.
  void Step(int steps = 1) { world.Step(steps, kStep); }

  testing_support::TestWorld world;
};

struct Counts {
  int awake = 0, sleep = 0, speed = 0;
  void Watch(Force& f) {
    f.onForceAwake.Subscribe([this] { ++awake; });
    f.onForceSleep.Subscribe([this] { ++sleep; });
    f.onSpeedChange.Subscribe([this] { ++speed; });
  }
};

ComplexForce MakeComplex(float speed, float attack, float sustain, float limit = 100) {
  ComplexForce f;
  f.speed(speed);
  f.speedLimit(limit);
  f.attack(attack);
  f.sustain(sustain);
  return f;
}

TEST_F(ForceTest, PlainForceStoresClampsAndClearsOnSleep) {
  Force f;
  f.speed(4);
  f.speedLimit(10);
  Counts counts;
  counts.Watch(f);

  f.Apply({0, 0, 2}, false);
  EXPECT_EQ(f.finalForce(), Vec3(0, 0, 4));
  EXPECT_EQ(counts.speed, 1);  // registeredSpeed was 0: the first read sees a new speed
  EXPECT_EQ(f.registeredSpeed(), 4);
  EXPECT_EQ(f.finalForce(), Vec3(0, 0, 4));
  EXPECT_EQ(counts.speed, 1);

  // Additive requests pile up to the limit, direction kept; a plain one replaces.
  f.Apply({1, 0, 0}, true);
  f.Apply({0, 0, 1}, true);
  f.Apply({0, 0, 1}, true);
  EXPECT_NEAR(f.force().magnitude(), 10.0f, 1e-4f);
  EXPECT_GT(f.force().x, 0.0f);
  f.Apply({0, 0, -1}, false);
  EXPECT_EQ(f.force(), Vec3(0, 0, -4));
  f.Apply({0, 0, 0}, false);
  EXPECT_EQ(f.force(), Vec3::zero());

  f.Apply({1, 0, 0}, false);
  Step();  // one step on: still awake
  EXPECT_EQ(f.finalForce(), Vec3(4, 0, 0));
  EXPECT_FALSE(f.sleep());
  Step();  // two steps on: asleep, and a plain force forgets its push
  EXPECT_EQ(f.finalForce(), Vec3::zero());
  EXPECT_TRUE(f.sleep());
  EXPECT_EQ(f.force(), Vec3::zero());
  EXPECT_EQ(counts.sleep, 1);
  Step();
  f.finalForce();
  EXPECT_EQ(counts.sleep, 1);
  EXPECT_EQ(counts.awake, 0);
  f.Apply({1, 0, 0}, false);
  EXPECT_EQ(counts.awake, 1);
  EXPECT_FALSE(f.sleep());
}

TEST_F(ForceTest, NeverAppliedForceFallsAsleepOnceTwoStepsHavePassed) {
  Force f;
  Counts counts;
  counts.Watch(f);
  Step();
  f.finalForce();
  EXPECT_FALSE(f.sleep());
  Step();
  f.finalForce();
  EXPECT_TRUE(f.sleep());
  EXPECT_EQ(counts.sleep, 1);
}

TEST_F(ForceTest, EnvelopeRisesOverAttackAndFallsOverSustainKeepingItsDirection) {
  struct Case {
    float speed, attack, sustain;
    int riseReads, fallReads;
  };
  const Case cases[] = {
      {10, 0.1f, 0.2f, 5, 10},
      {6, 0.05f, 0.03f, 3, 2},  // not whole steps: the last read of each end is cut short
      {3, 0.02f, 0.02f, 1, 1},
      {8, 0.0f, 0.0f, 1, 1},  // no envelope at all: full on and full off at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " attack " << c.attack << " sustain " << c.sustain);
    ComplexForce f = MakeComplex(c.speed, c.attack, c.sustain);
    Counts counts;
    counts.Watch(f);
    const Vec3 dir = Vec3(1, 0, 1).normalized();

    float last = 0;
    for (int read = 1; read <= c.riseReads + 2; ++read) {
      Step();
      f.Apply(dir * 3, false);
      const Vec3 v = f.finalForce();
      EXPECT_LE(v.magnitude(), c.speed + 1e-4f);
      if (read < c.riseReads) {
        EXPECT_LT(f.currentSpeed(), c.speed) << "read " << read;
      } else {
        EXPECT_EQ(f.currentSpeed(), c.speed) << "read " << read;
      }
      EXPECT_GE(f.currentSpeed(), last);
      last = f.currentSpeed();
    }
    EXPECT_EQ(counts.speed, 1);
    EXPECT_FLOAT_EQ(f.awakeAcceleration(), c.attack > 0 ? c.speed * kStep / c.attack : c.speed);
    EXPECT_FLOAT_EQ(f.sleepAcceleration(), c.sustain > 0 ? -c.speed * kStep / c.sustain : -c.speed);

    // Requests stop. A read one step later is still awake and at full speed.
    Step();
    EXPECT_FLOAT_EQ(f.finalForce().magnitude(), c.speed);
    EXPECT_FALSE(f.sleep());
    for (int read = 1; read <= c.fallReads + 1; ++read) {
      Step();
      const Vec3 v = f.finalForce();
      EXPECT_TRUE(f.sleep());
      const float expected = std::max(0.0f, c.speed + read * f.sleepAcceleration());
      EXPECT_NEAR(f.currentSpeed(), expected, 1e-3f) << "read " << read;
      if (f.currentSpeed() > 0) {
        EXPECT_NEAR(Vec3::Angle(v, dir), 0.0f, 0.05f);
      }
    }
    EXPECT_EQ(f.currentSpeed(), 0.0f);
    EXPECT_EQ(counts.sleep, 1);

    // Waking builds up again from where it is.
    Step();
    f.Apply(dir, false);
    EXPECT_EQ(counts.awake, 1);
    f.finalForce();
    EXPECT_NEAR(f.currentSpeed(), std::min(c.speed, f.awakeAcceleration()), 1e-4f);
  }
}

TEST_F(ForceTest, WakingMidFallBuildsFromThePresentMagnitude) {
  ComplexForce f = MakeComplex(10, 0.1f, 0.1f);
  for (int i = 0; i < 6; ++i) {
    Step();
    f.Apply({0, 0, 1}, false);
    f.finalForce();
  }
  Step(2);
  f.finalForce();  // asleep: 10 - 2
  EXPECT_NEAR(f.currentSpeed(), 8.0f, 1e-4f);
  f.Apply({1, 0, 0}, false);
  const Vec3 v = f.finalForce();
  EXPECT_EQ(f.currentSpeed(), 10.0f);
  EXPECT_NEAR(v.x, 10.0f, 1e-4f);
}

TEST_F(ForceTest, KillRestartsTheBuildUpSilently) {
  ComplexForce f = MakeComplex(10, 0.1f, 0.1f);
  for (int i = 0; i < 6; ++i) {
    Step();
    f.Apply({0, 0, 1}, false);
    f.finalForce();
  }
  Counts counts;
  counts.Watch(f);
  f.Kill();
  EXPECT_EQ(f.currentSpeed(), 0.0f);
  EXPECT_FALSE(f.sleep());
  Step();
  f.Apply({0, 0, 1}, false);
  EXPECT_NEAR(f.finalForce().z, 2.0f, 1e-4f);
  EXPECT_EQ(counts.awake + counts.sleep + counts.speed, 0);
}

TEST_F(ForceTest, ChangingSpeedInUseRecomputesTheEnvelope) {
  ComplexForce f = MakeComplex(10, 0.1f, 0.1f);
  Counts counts;
  counts.Watch(f);
  for (int i = 0; i < 6; ++i) {
    Step();
    f.Apply({0, 0, 1}, false);
    f.finalForce();
  }
  f.speed(20);
  Step();
  f.Apply({0, 0, 1}, false);
  f.finalForce();
  EXPECT_EQ(counts.speed, 2);
  EXPECT_FLOAT_EQ(f.awakeAcceleration(), 4.0f);
  EXPECT_FLOAT_EQ(f.sleepAcceleration(), -4.0f);
  EXPECT_NEAR(f.currentSpeed(), 14.0f, 1e-4f);

  f.speed(5);
  Step();
  f.Apply({0, 0, 1}, false);
  EXPECT_NEAR(f.finalForce().magnitude(), 5.0f, 1e-5f);
  EXPECT_EQ(counts.speed, 3);

  // A new attack alone is picked up on the next read too, without an event.
  f.attack(0.5f);
  Step();
  f.Apply({0, 0, 1}, false);
  f.finalForce();
  EXPECT_FLOAT_EQ(f.awakeAcceleration(), 5.0f * kStep / 0.5f);
  EXPECT_EQ(counts.speed, 3);
}

TEST_F(ForceTest, HookPullIsAFixedLengthTowardTheTargetWhateverItsState) {
  auto& player = world.engine().CreateObject("Player");
  auto& anchor = world.engine().CreateObject("Anchor");
  player.node().position({1, 2, 3});
  anchor.node().position({1, 2, 53});
  FakeHookForce f;
  f.body(&player);
  f.SetTarget(&anchor.node());
  f.speed(1);

  EXPECT_EQ(f.multiplier(), 1.0f);
  Vec3 v = f.finalForce();
  EXPECT_NEAR(v.magnitude(), 2.3f, 1e-6f);
  EXPECT_NEAR(v.z, 2.3f, 1e-6f);
  Step(3);
  v = f.finalForce();
  EXPECT_TRUE(f.sleep());
  EXPECT_NEAR(v.magnitude(), 2.3f, 1e-6f);

  f.multiplier(2.5f);
  anchor.node().position({1, 12, 3});
  v = f.finalForce();
  EXPECT_NEAR(v.y, 5.75f, 1e-5f);
  EXPECT_NEAR(Vec3(v.x, 0, v.z).magnitude(), 0.0f, 1e-6f);

  anchor.node().position(player.node().position());
  EXPECT_EQ(f.finalForce(), Vec3::zero());

  // The hooked object goes away: the pull reads empty rather than touching it.
  anchor.node().position({5, 5, 5});
  world.engine().Destroy(anchor);
  EXPECT_EQ(f.finalForce(), Vec3::zero());
  EXPECT_FALSE(f.target());
}

TEST_F(ForceTest, MagnetHomesInWithASwirlShapedByProgress) {
  auto& ball = world.engine().CreateObject("Ball");
  MagneticForce f;
  f.body(&ball);
  f.speed(10);
  f.speedLimit(10);
  f.attack(0.02f);
  f.sustain(0.02f);
  f.orbitalForce(3);
  f.orbitalCurve(engine::FloatCurve::Linear(0, 0, 1, 1));

  f.SetTarget({0, 0, 4});
  EXPECT_EQ(f.startPosition(), Vec3::zero());
  EXPECT_FLOAT_EQ(f.distanceFromStart(), 4.0f);
  EXPECT_FLOAT_EQ(f.progress(), 0.0f);
  EXPECT_NEAR(std::fabs(f.orbitalVector().x), 1.0f, 1e-5f);  // a quarter turn about up
  EXPECT_NEAR(f.orbitalVector().z, 0.0f, 1e-5f);

  // At the start the swirl weighs nothing: straight at the target. Apply only wakes
  // it; the direction it is given does not count.
  f.Apply({1, 0, 0}, false);
  Vec3 v = f.finalForce();
  EXPECT_NEAR(v.x, 0.0f, 1e-5f);
  EXPECT_NEAR(v.z, 10.0f, 1e-4f);

  // Halfway: d = (0, 0, 2), swirl 0.5 x 3 = 1.5 sideways.
  ball.node().position({0, 0, 2});
  EXPECT_FLOAT_EQ(f.progress(), 0.5f);
  f.Apply({}, false);
  v = f.finalForce();
  EXPECT_NEAR(f.force().z, 2.0f, 1e-5f);
  EXPECT_NEAR(f.force().x, 1.5f * f.orbitalVector().x, 1e-5f);
  EXPECT_NEAR(v.magnitude(), 10.0f, 1e-4f);

  ball.node().position({0, 0, 4});
  EXPECT_FLOAT_EQ(f.progress(), 1.0f);
  ball.node().position({0, 0, -4});
  EXPECT_FLOAT_EQ(f.progress(), -1.0f);

  // Both sides come up.
  int left = 0, right = 0;
  for (int i = 0; i < 40; ++i) {
    f.SetTarget({0, 0, 4});
    (f.orbitalVector().x > 0 ? right : left)++;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);

  // A target on the body itself, and a body that is gone, give no push and no fault.
  f.SetTarget(ball.node().position());
  EXPECT_FLOAT_EQ(f.progress(), 1.0f);
  f.Apply({}, false);
  EXPECT_EQ(f.finalForce(), Vec3::zero());
  world.engine().Destroy(ball);
  f.Apply({}, false);
  EXPECT_EQ(f.finalForce(), Vec3::zero());
}

}  // namespace
