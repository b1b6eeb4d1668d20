// Nodes moved in the 50 Hz physics steps are drawn where they are at the frame's time,
// every frame at 60 fps, while code keeps reading the simulated pose.

#include "engine/core/MotionInterpolation.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kSpeed = 3.0f;
constexpr float kFrame = 1.0f / 60.0f;

// Slides its node along x at kSpeed in the physics steps, interpolated or not; a frame
// tick may also jump or turn it.
class Slider : public engine::Component {
 public:
  explicit Slider(bool interpolate) : interpolate(interpolate) {}
  const bool interpolate;
  Vec3 jumpInUpdate;
  float turnInUpdate = 0;
  void OnEnable() override { drawn_.Set(&node(), interpolate); }
  void OnDisable() override { drawn_.Set(nullptr, false); }
  void FixedUpdate() override {
    node().position(node().position() + Vec3(kSpeed * engine::Time::fixedDeltaTime(), 0, 0));
  }
  void Update() override {
    node().position(node().position() + jumpInUpdate);
    node().rotation(Quat::AngleAxis(turnInUpdate, Vec3::up()) * node().rotation());
    jumpInUpdate = Vec3{};
    turnInUpdate = 0;
  }

 private:
  engine::InterpolatedNode drawn_;
};

class MotionInterpolationTest : public ::testing::Test {
 protected:
  engine::SceneObject& Make(const char* name, bool interpolate = true) {
    auto& o = engine.CreateObject(name);
    o.AddComponent<Slider>(interpolate);
    return o;
  }
  // One frame, then the pose the renderer would draw `n` at.
  Vec3 FrameAndDrawnPosition(const engine::Node& n) {
    engine.Frame(kFrame);
    return Drawn(n);
  }
  Vec3 Drawn(const engine::Node& n) {
    Vec3 shift;
    Quat turn;
    motion.Prepare(engine.clock());
    motion.DrawOffset(n, shift, turn);
    return shift + turn * n.position();
  }
  Quat DrawnRotation(const engine::Node& n) {
    Vec3 shift;
    Quat turn;
    motion.Prepare(engine.clock());
    motion.DrawOffset(n, shift, turn);
    return turn * n.rotation();
  }

  engine::Engine engine;
  engine::MotionInterpolation& motion = engine.AddModule(std::make_unique<engine::MotionInterpolation>());
};

TEST_F(MotionInterpolationTest, DrawnPoseMovesEveryFrameWhileTheSimulatedPoseKeepsTheStepsPace) {
  auto& smooth = Make("Smooth");
  auto& plain = Make("Plain", false);
  auto& child = engine.CreateObject("Child");
  child.node().SetParent(&smooth.node(), false);
  child.node().localPosition(Vec3(0, 1, 0));
  engine.Frame(kFrame);  // the sliders start

  int simulatedMoves = 0, drawnMoves = 0, plainDrawnMoves = 0;
  float lastSimulated = smooth.node().position().x, lastDrawn = Drawn(smooth.node()).x;
  float lastPlain = Drawn(plain.node()).x;
  for (int frame = 0; frame < 60; ++frame) {
    const Vec3 drawn = FrameAndDrawnPosition(smooth.node());
    const double physicsTime = engine.clock().physicsTime;
    const double gameTime = engine.clock().gameTime;
    // Code reads the simulated pose; only drawing is at the frame's time.
    EXPECT_NEAR(smooth.node().position().x, plain.node().position().x, 1e-6f);
    EXPECT_NEAR(drawn.x - lastDrawn, kSpeed * kFrame, 1e-4f) << frame;
    EXPECT_NEAR(drawn.x - smooth.node().position().x, -kSpeed * static_cast<float>(physicsTime - gameTime), 1e-4f);
    EXPECT_NEAR((Drawn(child.node()) - drawn - Vec3(0, 1, 0)).magnitude(), 0.0f, 1e-5f);  // children go along
    simulatedMoves += smooth.node().position().x != lastSimulated;
    drawnMoves += drawn.x != lastDrawn;
    const float plainX = Drawn(plain.node()).x;
    plainDrawnMoves += plainX != lastPlain;
    EXPECT_EQ(plainX, plain.node().position().x);
    lastSimulated = smooth.node().position().x;
    lastDrawn = drawn.x;
    lastPlain = plainX;
  }
  EXPECT_EQ(simulatedMoves, 50);  // five frames of six
  EXPECT_EQ(plainDrawnMoves, 50);
  EXPECT_EQ(drawnMoves, 60);
}

TEST_F(MotionInterpolationTest, MovesMadeOutsideTheStepsShowAtOnce) {
  auto& o = Make("Slider");
  auto& slider = *o.GetComponent<Slider>();
  engine.Frame(kFrame);
  for (int frame = 0; frame < 7; ++frame) {
    engine.Frame(kFrame);
    const Vec3 before = Drawn(o.node());
    // A jump and a turn in the frame tick are drawn in full on the frame they happen.
    slider.jumpInUpdate = Vec3(0, 0, 10);
    slider.turnInUpdate = 90;
    const Vec3 drawn = FrameAndDrawnPosition(o.node());
    EXPECT_NEAR(drawn.z - before.z, 10.0f, 1e-4f) << frame;
    EXPECT_NEAR(drawn.x - before.x, kSpeed * kFrame, 1e-4f) << frame;
    EXPECT_NEAR(Quat::Angle(DrawnRotation(o.node()), o.node().rotation()), 0.0f, 0.05f) << frame;
  }
}

TEST_F(MotionInterpolationTest, TrackingIsCountedAndEndsWhenTheComponentIsDisabled) {
  auto& o = Make("Slider");
  EXPECT_TRUE(motion.tracked(o.node()));
  {
    engine::InterpolatedNode second;
    second.Set(&o.node(), true);
  }
  EXPECT_TRUE(motion.tracked(o.node()));
  o.GetComponent<Slider>()->enabled(false);
  EXPECT_FALSE(motion.tracked(o.node()));
}

// A pooled body goes out of play and comes back elsewhere: it is drawn where it is,
// never swept from where it was; and letting go of many ended ones keeps the rest.
TEST_F(MotionInterpolationTest, ATrackingTakenUpAgainStartsWhereTheNodeIsAndEndedOnesGoWithoutTheRest) {
  auto& o = Make("Slider");
  for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
  Slider& slider = *o.GetComponent<Slider>();
  slider.enabled(false);
  o.node().position(o.node().position() + Vec3(100, 0, 0));
  EXPECT_NEAR(Vec3::Distance(Drawn(o.node()), o.node().position()), 0, 1e-4f) << "not drawn while it rests";
  slider.enabled(true);
  const Vec3 at = o.node().position();
  EXPECT_LT(Vec3::Distance(FrameAndDrawnPosition(o.node()), at), 2 * kSpeed * kFrame);

  std::vector<Slider*> others;
  for (int i = 0; i < 300; ++i) others.push_back(Make("Other").GetComponent<Slider>());
  auto& late = Make("Late");  // after them in the list, so it moves when they go
  for (Slider* other : others) other->enabled(false);
  EXPECT_FALSE(motion.tracked(others.front()->node()));
  engine.Frame(kFrame);
  for (const engine::SceneObject* kept : {&o, &late}) {
    EXPECT_TRUE(motion.tracked(kept->node()));
    Vec3 shift;
    Quat turn;
    motion.Prepare(engine.clock());
    EXPECT_TRUE(motion.DrawOffset(kept->node(), shift, turn)) << "still drawn between its steps' poses";
    EXPECT_LT(Vec3::Distance(Drawn(kept->node()), kept->node().position()), kSpeed * 0.02f + 1e-4f);
  }
  others.front()->enabled(true);
  EXPECT_TRUE(motion.tracked(others.front()->node()));
  // New ones take the places the ended ones left; ending them leaves the kept ones tracked.
  std::vector<Slider*> more;
  for (int i = 0; i < 300; ++i) more.push_back(Make("More").GetComponent<Slider>());
  for (Slider* m : more) m->enabled(false);
  EXPECT_TRUE(motion.tracked(o.node()));
  EXPECT_TRUE(motion.tracked(late.node()));
}

// The app wires the module; an engine without it gets none made behind its back.
TEST(MotionInterpolationWiring, AnEngineWithoutTheModuleTracksNothingAndGetsNone) {
  engine::Engine engine;
  engine.CreateObject("Slider").AddComponent<Slider>(true);
  engine.Frame(kFrame);
  EXPECT_EQ(engine.GetModule<engine::MotionInterpolation>(), nullptr);
}

}  // namespace
