// Shakes on a real engine, frame by frame.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/presentation/Shaker.h"
#include "tests/support/TestWorld.h"

namespace {

class ShakerTest : public ::testing::Test {
 protected:
  Shaker& MakeShaker(engine::SceneObject** shakenOut = nullptr) {
    engine::SceneObject& holder = world.engine().CreateObject("Holder");
    holder.node().localPosition({1, 2, 3});
    Shaker& s = holder.AddComponent<Shaker>();
    if (shakenOut) *shakenOut = &holder;
    return s;
  }
  // Frames until the shake logged "end" (or `limit`).
  int FramesUntilEnd(int limit) {
    for (int f = 1; f <= limit; ++f) {
      world.Step(1, 1.0f / 60.0f);
      if (log.Count("end") > 0) return f;
    }
    return -1;
  }
  testing_support::TestWorld world;
  engine::LogCapture log;
};

TEST_F(ShakerTest, ShakesItsOwnNodeAndEndsBackAtRestWithinThreeDurations) {
  Shaker& s = MakeShaker();
  EXPECT_EQ(&s.target(), &s.node()) << "no target: its own node";
  s.Shake(0.7f, 0.3f, 0.3f, 0.5f);
  const engine::Vec3 moved = s.node().localPosition();
  EXPECT_GT((moved - engine::Vec3{1, 2, 3}).magnitude(), 0.0f) << "the first step runs inside Shake";
  EXPECT_LE((moved - engine::Vec3{1, 2, 3}).magnitude(), 0.7f * 0.7f + 1e-5f);
  // It ends in the first step after the duration in which the node is back at rest.
  const engine::Vec3 origin{1, 2, 3};
  constexpr float kFrame = 1.0f / 60.0f;
  int frames = 0;
  while (log.Count("end") == 0 && frames < 120) {
    world.Step(1, kFrame);
    ++frames;
    const bool atRest = (s.node().localPosition() - origin).magnitude() < 1e-5f;
    const float elapsed = static_cast<float>(frames) * kFrame;
    if (log.Count("end") > 0) {
      EXPECT_TRUE(atRest) << "ended away from rest at frame " << frames;
      EXPECT_GE(elapsed, 0.3f - 1e-4f) << "ended before the duration was over";
    } else if (atRest && elapsed > 0.3f + 1e-4f) {
      ADD_FAILURE() << "back at rest after the duration at frame " << frames << " but still shaking";
    }
  }
  // The goal drawn at the 24th step (0.38 s) has faded to nothing, and closing 70 percent
  // of the gap a frame brings the node back within ten frames: long before the 0.9 s
  // limit, which a shake whose offsets did not fade would run into.
  EXPECT_LE(frames, 34);
  EXPECT_EQ(log.Count("end"), 1);
}

TEST_F(ShakerTest, AZeroStrengthShakeEndsAsSoonAsItsTimeIsUp) {
  Shaker& s = MakeShaker();
  s.Shake(0.0f, 0.1f, 0.0f, 0.0f);
  const int frames = FramesUntilEnd(60);
  EXPECT_EQ(frames, 6) << "t reaches 1 at 0.1 s; the node never left its origin";
  EXPECT_EQ(s.node().localPosition(), (engine::Vec3{1, 2, 3}));
}

TEST_F(ShakerTest, FreezeYKeepsLaterGoalsLevel) {
  Shaker& s = MakeShaker();
  s.freezeY(true);
  s.Shake(1.0f, 10.0f, 0.0f, 0.0f);  // no smoothing: the node sits on each goal
  for (int f = 0; f < 20; ++f) {
    world.Step();
    EXPECT_FLOAT_EQ(s.node().localPosition().y, 2.0f);
  }
}

TEST_F(ShakerTest, OverlappingShakesEachKeepTheirOwnOrigin) {
  Shaker& s = MakeShaker();
  s.Shake(0.5f, 0.2f, 0.0f, 0.0f);
  world.Step(3);
  const engine::Vec3 secondOrigin = s.node().localPosition();
  s.Shake(0.5f, 0.2f, 0.0f, 0.0f);
  world.Step(80);
  EXPECT_EQ(log.Count("end"), 2);
  // The later shake ends last, back at the point the first had moved the node to.
  EXPECT_LT((s.node().localPosition() - secondOrigin).magnitude(), 1e-4f);
  EXPECT_GT((secondOrigin - engine::Vec3{1, 2, 3}).magnitude(), 1e-3f);
}

TEST_F(ShakerTest, DeactivationStopsAShakeWhereItIs) {
  engine::SceneObject* holder = nullptr;
  Shaker& s = MakeShaker(&holder);
  s.Shake(1.0f, 1.0f, 0.0f, 0.0f);
  world.Step(2);
  holder->SetActive(false);
  const engine::Vec3 frozen = s.node().localPosition();
  world.Step(10);
  EXPECT_EQ(s.node().localPosition(), frozen);
  EXPECT_EQ(log.Count("end"), 0);
}

}  // namespace
