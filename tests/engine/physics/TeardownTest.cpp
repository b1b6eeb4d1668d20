// Objects leave the world in any order right after a step in which a fast body was
// about to hit something. Bullet notes such a coming hit as a contact of its own,
// kept until the next step; when one side of it goes, the world must not later read
// that side through the contact (the sanitizer build catches the read).

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::RigidBody;

TEST_F(PhysicsTest, ObjectsLeaveInAnyOrderAfterAFastBodyWasAboutToHit) {
  enum class Removal {
    BallThenGround,      // one teardown, the body first
    GroundThenBall,      // one teardown, what it was about to hit first
    BodyOffThenGround,   // the body switched off (its collider stays), then the ground goes
    BallThenGroundMoves  // the ball goes; the next step moves the ground, waking what touched it
  };
  const Removal removals[] = {Removal::BallThenGround, Removal::GroundThenBall, Removal::BodyOffThenGround,
                              Removal::BallThenGroundMoves};
  for (Removal removal : removals) {
    const std::string name = "Case" + std::to_string(static_cast<int>(removal));
    SCOPED_TRACE(name);
    const int before = physics.collisionObjectCount();
    auto& ground = Box(name + "Ground", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
    // Two units above the ground and falling 2 units a step: the step's sweep meets
    // the ground before the ball's box ever overlaps it.
    auto& ball = Ball(name + "Ball", Vec3(0, 2.0f, 0));
    ball.GetComponent<RigidBody>()->velocity(Vec3(0, -100, 0));
    Steps(1);
    ASSERT_EQ(physics.collisionObjectCount(), before + 2);
    ASSERT_LT(ball.node().position().y, 2.0f);

    // What is still in the world once the removal is done, to be taken out last.
    engine::SceneObject* stays = nullptr;
    switch (removal) {
      case Removal::BallThenGround:
        engine::Destroy(ball);
        engine::Destroy(ground);
        break;
      case Removal::GroundThenBall:
        engine::Destroy(ground);
        engine::Destroy(ball);
        break;
      case Removal::BodyOffThenGround:
        ball.GetComponent<RigidBody>()->enabled(false);
        engine::Destroy(ground);
        stays = &ball;  // its collider, now a static one
        break;
      case Removal::BallThenGroundMoves:
        engine::Destroy(ball);
        ground.node().position(Vec3(0, -5, 0));
        stays = &ground;
        break;
    }
    // A frame without a physics step, as most are at 60 frames over 50 steps a
    // second: the teardown at its end takes things out in the order they were
    // destroyed. Then a step.
    world.Step(1, 0.0f);
    Steps(1);
    EXPECT_EQ(physics.collisionObjectCount(), before + (stays ? 1 : 0));
    if (stays) engine::Destroy(*stays);
    Steps(1);
    EXPECT_EQ(physics.collisionObjectCount(), before);
  }
}

}  // namespace
}  // namespace physics_test
