// Small fast bodies meet a 1-unit floor instead of passing through it, unless content
// asks for discrete collision only.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentError.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::CollisionDetectionMode;
using engine::RigidBody;

TEST_F(PhysicsTest, FastSmallBodiesStopOnTheFloorUnlessDiscrete) {
  struct Case {
    float radius;
    float speed;
    CollisionDetectionMode mode;
    bool staysAbove;
  };
  const Case cases[] = {
      {0.2f, 100, CollisionDetectionMode::Continuous, true},
      {0.2f, 400, CollisionDetectionMode::Continuous, true},
      {0.05f, 150, CollisionDetectionMode::Continuous, true},
      // The same throws with discrete collision only: the floor is thin enough to miss.
      {0.2f, 100, CollisionDetectionMode::Discrete, false},
      {0.05f, 150, CollisionDetectionMode::Discrete, false},
  };
  Ground();  // 1 unit thick, top at y = 0
  int k = 0;
  for (const Case& c : cases) {
    const std::string name = "Bullet" + std::to_string(k);
    // One step above the floor, so that the next step's pose lies wholly below it.
    const float start = c.radius + 0.1f + c.speed * kStep;
    auto& ball = Ball(name, Vec3(3.0f * static_cast<float>(k++), start, 0), c.radius);
    auto& log = ball.AddComponent<ContactLog>();
    auto& body = *ball.GetComponent<RigidBody>();
    if (c.mode != body.collisionDetectionMode()) body.collisionDetectionMode(c.mode);
    body.velocity(Vec3(0, -c.speed, 0));
    Steps(10);
    SCOPED_TRACE(name);
    EXPECT_EQ(ball.node().position().y > -0.1f, c.staysAbove) << ball.node().position().y;
    EXPECT_EQ(!log.collisions.empty(), c.staysAbove);
  }
}

TEST_F(PhysicsTest, CollisionDetectionModeComesFromContent) {
  world.Scene("Level", R"({"objects": [
    {"name": "Coin", "components": [{"type": "SphereCollider", "radius": 0.2},
                                    {"type": "RigidBody", "collisionDetectionMode": "Discrete"}]}]})");
  engine().Boot("Level");
  EXPECT_EQ(engine().FindObject("Coin")->GetComponent<RigidBody>()->collisionDetectionMode(),
            CollisionDetectionMode::Discrete);
  EXPECT_EQ(RigidBody().collisionDetectionMode(), CollisionDetectionMode::Continuous);

  world.Scene("Bad", R"({"objects": [{"name": "X", "components": [
    {"type": "RigidBody", "collisionDetectionMode": "Sometimes"}]}]})");
  EXPECT_THROW(engine().Boot("Bad"), engine::ContentError);
}

}  // namespace
}  // namespace physics_test
