// Tweens on real nodes and properties: their pace and loops, the routine that
// waits for one, a node destroyed under one, and a UI group's alpha faded.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Tween.h"
#include "engine/animation/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiComponents.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Ease;
using engine::TweenLoop;
using engine::TweenSettings;
using engine::Vec3;

// Checks tweens by advancing time by known amounts and comparing a node's or property's value with
// the point worked out by hand. Some tests put a Tweener component on an object and step the whole
// world, so routines and destruction take part. Others tick a bare TweenRunner, which moves by
// just the seconds it is given. In both, starting a tween returns a handle that tells whether it
// still runs, and the runner's count shows whether finished tweens are dropped.
constexpr float kFrame = 0.1f;

class TweenTest : public ::testing::Test {
 protected:
  // Component types are registered before any test body runs; the property tests hand this same
  // registry to ResolveProperty to look up their paths.
  TweenTest() {
    engine::RegisterAnimationComponents(world.registry());
    engine::RegisterUiComponents(world.registry());
    world.Step();
  }
  engine::SceneObject& Object(const std::string& name) { return world.engine().CreateObject(name); }

  testing_support::TestWorld world;
};

// Waits for a tween, then notes the frame it went on in.
class Waiter : public engine::Component {
 public:
  std::vector<long long> resumedOn;
  // The handle is taken by value so that the suspended coroutine keeps its own copy; a reference
  // could dangle once the caller's handle is gone.
  engine::Routine WaitFor(engine::TweenHandle tween) {
    co_await tween.Wait();
    resumedOn.push_back(engine::Time::frameCount());
  }
};

TEST_F(TweenTest, AWaitingRoutineGoesOnInTheFrameItsTweenCompletes) {
  engine::SceneObject& box = Object("Box");
  engine::Tweener& tweener = box.AddComponent<engine::Tweener>();
  Waiter& waiter = box.AddComponent<Waiter>();
  engine::TweenHandle move = tweener.tweens().MovePosition(box.node(), {10, 0, 0}, {1.0f, Ease::OutQuad});
  waiter.StartRoutine(waiter.WaitFor(move));
  // Read after the routine starts and before any step, so the difference counts only stepped
  // frames: ten of 0.1 s fill the 1 s tween.
  const long long start = engine::Time::frameCount();

  // Out-quad is 1 - (1 - t)^2, so t = 0.5 gives 0.75, or x = 7.5 of 10.
  world.Step(5, kFrame);
  // Half way in time, three quarters of the way along the out-quad curve.
  EXPECT_NEAR(box.node().position().x, 7.5f, 1e-3f);
  EXPECT_TRUE(move.running());
  EXPECT_TRUE(waiter.resumedOn.empty());

  world.Step(5, kFrame);
  EXPECT_FLOAT_EQ(box.node().position().x, 10.0f);
  EXPECT_FALSE(move.running());
  ASSERT_EQ(waiter.resumedOn.size(), 1u);
  EXPECT_EQ(waiter.resumedOn[0], start + 10);
  EXPECT_EQ(tweener.tweens().count(), 0u);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForthForTheirCountOfPasses) {
  struct Case {
    TweenLoop loop;
    std::vector<float> xs;  // at each half pass, 0.5 s apart, after the start
  };
  const std::vector<Case> cases = {
      {TweenLoop::Restart, {2, 0, 2, 0, 2, 4}},  // a pass ending starts over from 0...
      {TweenLoop::Yoyo, {2, 4, 2, 0, 2, 4}},     // ...or comes back
  };
  for (const Case& c : cases) {
    // A fresh runner and box for each case make both start from x = 0 with nothing left over.
    engine::TweenRunner runner;
    engine::SceneObject& box = Object("Box");
    engine::TweenHandle h = runner.MoveLocalPosition(box.node(), {4, 0, 0}, {1.0f, Ease::Linear, 3, c.loop});
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
      // Half-second ticks over three 1 s passes land on values floats hold exactly, so the lists
      // can be compared with plain equality. The third yoyo pass runs forward again and so ends on
      // 4.
      runner.Tick(0.5f);
      xs.push_back(box.node().localPosition().x);
    }
    // Restart at a pass boundary shows the next pass's start.
    EXPECT_EQ(xs, c.xs) << static_cast<int>(c.loop);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(runner.count(), 0u);
  }
}

TEST_F(TweenTest, ATweenWithNoDurationJumpsToItsTargetOnItsFirstTick) {
  // NaN is listed because it compares false with everything, so a plain "duration <= 0" test would
  // let it through.
  for (const float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    engine::TweenRunner runner;
    engine::SceneObject& box = Object("Box");
    // The loop count of -1 means endless, yet with no duration the tween must still finish.
    engine::TweenHandle h = runner.MovePosition(box.node(), {3, 0, 0}, {duration, Ease::Linear, -1});
    runner.Tick(kFrame);
    EXPECT_EQ(box.node().position(), (Vec3{3, 0, 0})) << duration;
    EXPECT_FALSE(h.running()) << duration;
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilStoppedAndTurnsTakeTheEasedShare) {
  engine::TweenRunner runner;
  engine::SceneObject& box = Object("Box");
  const engine::Quat target = engine::Quat::Euler(0, 90, 0);
  engine::TweenHandle turn = runner.Rotate(box.node(), target, {1.0f, Ease::Linear, -1, TweenLoop::Yoyo});
  runner.Tick(0.5f);
  EXPECT_NEAR(engine::Quat::Angle(box.node().rotation(), engine::Quat::identity()), 45.0f, 0.1f);
  // 0.5 + 10.25 = 10.75 passes. Ten are whole, an even number, so the current one heads for the
  // target and stands at 67.5 of 90 degrees.
  runner.Tick(10.25f);  // many passes in one long step: the 11th, a quarter back from the target
  EXPECT_NEAR(engine::Quat::Angle(box.node().rotation(), target), 22.5f, 0.1f);
  EXPECT_TRUE(turn.running());
  turn.Stop();
  // The count is checked only after this tick, so the test does not settle whether Stop itself
  // removes the tween.
  runner.Tick(0.1f);
  EXPECT_FALSE(turn.running());
  EXPECT_EQ(runner.count(), 0u);
}

TEST_F(TweenTest, ATweenEndsQuietlyWhenItsNodeIsDestroyed) {
  // The tweener and the waiter sit on a separate object so that they outlive the box.
  engine::SceneObject& runnerObject = Object("Runner");
  engine::Tweener& tweener = runnerObject.AddComponent<engine::Tweener>();
  Waiter& waiter = runnerObject.AddComponent<Waiter>();
  engine::SceneObject& box = Object("Box");
  engine::TweenHandle move = tweener.tweens().MovePosition(box.node(), {10, 0, 0}, {1.0f});
  waiter.StartRoutine(waiter.WaitFor(move));
  world.Step(3, kFrame);
  world.engine().Destroy(box);
  // Only 0.5 s of the 1 s tween has passed by now, so its end comes from the destruction and not
  // from completion.
  world.Step(2, kFrame);
  EXPECT_FALSE(move.running());
  EXPECT_EQ(tweener.tweens().count(), 0u);
  EXPECT_EQ(waiter.resumedOn.size(), 1u);  // what waited does not hang
}

TEST_F(TweenTest, APropertyTweenFadesAUiGroupThroughItsPath) {
  engine::SceneObject& panel = Object("Panel");
  engine::Tweener& tweener = panel.AddComponent<engine::Tweener>();
  engine::SceneObject& fade = Object("Fade");
  // The path's "Fade" is looked up below the node given to Property, so the group must be a child
  // of the panel.
  fade.node().SetParent(&panel.node());
  engine::CanvasGroup& group = fade.AddComponent<engine::CanvasGroup>();

  engine::PropertyPath path;
  ASSERT_EQ(path.ResolveProperty("Fade:CanvasGroup.alpha", world.registry()), "");
  const float transparent[] = {0.0f};
  engine::TweenHandle h = tweener.tweens().Property(panel.node(), path, transparent, {0.4f});
  ASSERT_TRUE(h.running());
  world.Step(1, kFrame);
  // A quarter of the 0.4 s has passed, so a linear fade from 1 to 0 stands at 0.75.
  EXPECT_NEAR(group.alpha(), 0.75f, 1e-5f);
  world.Step(3, kFrame);
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
  EXPECT_FALSE(h.running());

  // A value that does not fit the property, or a path to nothing, starts nothing.
  const float two[] = {0.0f, 1.0f};
  // Two numbers are given for alpha, which holds one.
  EXPECT_FALSE(tweener.tweens().Property(panel.node(), path, two, {0.4f}).running());
  // Started from the fade node itself, the path finds no child called "Fade".
  EXPECT_FALSE(tweener.tweens().Property(fade.node(), path, transparent, {0.4f}).running());
  EXPECT_EQ(tweener.tweens().count(), 0u);
}

TEST_F(TweenTest, OneNumberOfAPropertyMovesAndTheOthersKeepTheirValues) {
  engine::SceneObject& box = Object("Box");
  box.node().localScale({2, 3, 4});
  engine::PropertyPath path;
  ASSERT_EQ(path.ResolveProperty("Node.localScale.y", world.registry()), "");
  engine::TweenRunner runner;
  const float to[] = {5.0f};
  runner.Property(box.node(), path, to, {1.0f});
  // Halfway from 3 to 5 puts y at 4, while x and z stay at 2 and 4.
  runner.Tick(0.5f);
  EXPECT_EQ(box.node().localScale(), (Vec3{2, 4, 4}));
}

}  // namespace
