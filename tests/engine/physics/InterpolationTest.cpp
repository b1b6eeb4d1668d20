// Bodies and the character controller are drawn between their physics steps, and
// what code reads of them stays the simulated pose.

#include <gtest/gtest.h>

#include "engine/core/MotionInterpolation.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::RigidBody;

constexpr float kFrame = 1.0f / 60.0f;

// Walks its character controller along x in the physics steps.
class Walker : public engine::Component {
 public:
  void FixedUpdate() override { GetComponent<engine::CharacterController>()->Move(Vec3(0.06f, 0, 0)); }
};

class InterpolationTest : public PhysicsTest {
 protected:
  engine::MotionInterpolation& motion() { return motion_; }
  Vec3 Drawn(const engine::Node& n) {
    Vec3 shift;
    engine::Quat turn;
    motion().Prepare(engine().clock());
    motion().DrawOffset(n, shift, turn);
    return shift + turn * n.position();
  }

 private:
  // After the physics world, as the game wires it.
  engine::MotionInterpolation& motion_ = engine().AddModule(std::make_unique<engine::MotionInterpolation>());
};

TEST_F(InterpolationTest, BodiesAndTheCharacterAreDrawnAtTheFrameTimeAndReadAsSimulated) {
  auto& smooth = Ball("Smooth", Vec3(0, 50, 0));
  auto& plain = Ball("Plain", Vec3(10, 50, 0));
  plain.GetComponent<RigidBody>()->interpolate(false);
  auto& player = Object("Player", Vec3(-10, 1, 0));
  player.AddComponent<engine::CharacterController>();
  player.AddComponent<Walker>();
  EXPECT_TRUE(motion().tracked(smooth.node()));
  EXPECT_FALSE(motion().tracked(plain.node()));
  EXPECT_TRUE(motion().tracked(player.node()));

  world.Step(1, kFrame);
  float lastSmooth = Drawn(smooth.node()).y, lastPlayer = Drawn(player.node()).x;
  int smoothMoves = 0, playerMoves = 0, simulatedMoves = 0;
  for (int frame = 0; frame < 30; ++frame) {
    const float simulatedBefore = smooth.node().position().y;
    world.Step(1, kFrame);
    // Interpolation changes nothing that code reads: both bodies fall alike.
    EXPECT_EQ(smooth.node().position().y, plain.node().position().y);
    EXPECT_EQ(Drawn(plain.node()).y, plain.node().position().y);
    const float drawn = Drawn(smooth.node()).y;
    EXPECT_LE(drawn, lastSmooth) << frame;                          // falling, drawn no higher than the frame before
    EXPECT_GE(drawn, smooth.node().position().y - 1e-4f) << frame;  // not past the latest step
    smoothMoves += drawn != lastSmooth;
    simulatedMoves += smooth.node().position().y != simulatedBefore;
    playerMoves += Drawn(player.node()).x != lastPlayer;
    lastSmooth = drawn;
    lastPlayer = Drawn(player.node()).x;
  }
  EXPECT_EQ(simulatedMoves, 25);
  EXPECT_EQ(smoothMoves, 30);
  EXPECT_EQ(playerMoves, 30);
}

TEST_F(InterpolationTest, InterpolateComesFromContent) {
  world.Scene("Level", R"({"objects": [
    {"name": "Coin", "components": [{"type": "SphereCollider", "radius": 0.2},
                                    {"type": "RigidBody", "interpolate": false}]},
    {"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]}]})");
  engine().Boot("Level");
  auto& coin = *engine().FindObject("Coin");
  EXPECT_FALSE(coin.GetComponent<RigidBody>()->interpolate());
  EXPECT_FALSE(motion().tracked(coin.node()));
  EXPECT_TRUE(motion().tracked(engine().FindObject("Crate")->node()));
  coin.GetComponent<RigidBody>()->interpolate(true);
  EXPECT_TRUE(motion().tracked(coin.node()));
}

}  // namespace
}  // namespace physics_test
