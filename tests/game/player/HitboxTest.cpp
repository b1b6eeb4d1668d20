// A hitbox on a falling ball in a real physics world: it reports what it touches
// only when that is a "Hurtbox", whether the hurtbox is solid or a trigger, and
// hands over the touch and its own node.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/Hitbox.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;

struct Touch {
  std::string touched;
  engine::Node* who = nullptr;
  Vec3 normal;
};

class HitboxTest : public ::testing::Test {
 protected:
  HitboxTest() { engine::PhysicsWorld::AddTo(world.engine()); }

  // A ball with a hitbox dropped onto a box named `name`; what the hitbox reported in two seconds.
  std::vector<Touch> DropOnto(const std::string& name, bool trigger, bool withCallback = true) {
    engine::SceneObject& box = world.engine().CreateObject(name);
    box.AddComponent<engine::BoxCollider>().size({4, 1, 4});
    box.GetComponent<engine::BoxCollider>()->isTrigger(trigger);
    if (trigger) {
      engine::SceneObject& floor = world.engine().CreateObject("Floor");
      floor.node().position({0, -2, 0});
      floor.AddComponent<engine::BoxCollider>().size({4, 1, 4});
    }
    engine::SceneObject& ball = world.engine().CreateObject("Fist");
    ballNode = &ball.node();
    ball.node().position({0, 2, 0});
    ball.AddComponent<engine::SphereCollider>().radius(0.5f);
    ball.AddComponent<engine::RigidBody>();
    Hitbox& hitbox = ball.AddComponent<Hitbox>();
    std::vector<Touch> touches;
    if (withCallback) {
      hitbox.OnHitHurtbox([&touches](const engine::Collision& col, engine::Node& who) {
        touches.push_back({col.collider ? col.collider->sceneObject().name() : "", &who,
                           col.contactCount > 0 ? col.GetContact(0).normal : Vec3{}});
      });
    }
    world.RunFor(2, 0.02f);
    // Gone before the next drop, so nothing of this one touches what that one builds.
    for (const char* made : {name.c_str(), "Floor", "Fist"}) {
      if (engine::SceneObject* o = world.engine().FindObject(made)) world.engine().Destroy(*o);
    }
    world.Step();
    return touches;
  }

  testing_support::TestWorld world;
  engine::Node* ballNode = nullptr;  // compared only, never read: the ball is gone by then
};

TEST_F(HitboxTest, ASolidHurtboxIsReportedOnceWithTheHitboxsNode) {
  const std::vector<Touch> touches = DropOnto("Hurtbox", false);
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].touched, "Hurtbox");
  EXPECT_EQ(touches[0].who, ballNode);
  EXPECT_GT(touches[0].normal.y, 0.9f) << "the way the hitbox is pushed out";
}

TEST_F(HitboxTest, ATriggerHurtboxIsReportedWithANormalFromItTowardTheHitbox) {
  const std::vector<Touch> touches = DropOnto("Hurtbox", true);
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].touched, "Hurtbox");
  EXPECT_GT(touches[0].normal.y, 0.5f);
}

TEST_F(HitboxTest, AnythingElseOrAHitboxWithoutACallbackReportsNothing) {
  EXPECT_TRUE(DropOnto("Rock", false).empty());
  EXPECT_TRUE(DropOnto("Hurtbox", false, false).empty());
}

}  // namespace
