// Following through a proxy child: lag, rotation, re-parenting and the physics mode
// on the real physics world.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/presentation/EasyVirtualParent.h"
#include "tests/support/TestWorld.h"

// Declared outside the unnamed namespace below; inside it, this would name a different function,
// local to this test.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

class EasyVirtualParentTest : public ::testing::Test {
 protected:
  // Both sets of components must be registered before Load boots a scene that names them.
  EasyVirtualParentTest() {
    engine::RegisterPhysicsComponents(world.registry());
    RegisterPresentationComponents(world.registry());
    engine::PhysicsWorld::AddTo(world.engine());
  }

  // "Cam" at the origin following "Anchor" at (10, 0, 0); `fields` go on its EasyVirtualParent,
  // `extra` are further components of Cam.
  EasyVirtualParent& Load(const std::string& fields, const std::string& extra = "") {
    // The counter gives each load its own scene name and is raised only after Boot has used it.
    // `fields` follows a comma and so must not be empty; `extra` must bring its own leading comma.
    // Each load points `anchor` and `cam` at the new objects.
    world.Scene("Rig" + std::to_string(loads_), R"({"objects": [
      {"name": "Anchor", "position": [10, 0, 0]},
      {"name": "Other", "position": [0, 5, 0]},
      {"name": "Cam", "components": [{"type": "EasyVirtualParent", "parent": "Anchor", )" +
                                                    fields + "}" + extra + "]}]}");
    world.engine().Boot("Rig" + std::to_string(loads_++));
    anchor = &Find("Anchor");
    cam = &Find("Cam");
    return *cam->sceneObject().GetComponent<EasyVirtualParent>();
  }
  engine::Node& Find(const std::string& name) { return world.engine().FindObject(name)->node(); }

  testing_support::TestWorld world;
  engine::Node* anchor = nullptr;
  engine::Node* cam = nullptr;
  int loads_ = 0;
};

TEST(EasyVirtualParentLagTest, ClosesTheGapToItsProxyBySmoothnessPerFrame) {
  struct Case {
    float smoothness;
    float perFrame;  // share of the gap closed in one frame at 60 frames per second
  };
  // The gap left after a frame is 5 × smoothness / 60 of the old one: nothing at 0, 1/60 at 0.2,
  // 1/12 at 1. From a gap of 6 the follower thus reaches 6, 5.9 and 5.5.
  for (const Case c : {Case{0.0f, 1.0f}, Case{0.2f, 1.0f - 5.0f * 0.2f / 60.0f}, Case{1.0f, 1.0f - 5.0f / 60.0f}}) {
    SCOPED_TRACE("smoothness " + std::to_string(c.smoothness));
    // A world per case, so that each follower starts at the origin with a new proxy.
    testing_support::TestWorld fresh;
    RegisterPresentationComponents(fresh.registry());
    fresh.Scene("Rig", R"({"objects": [{"name": "Anchor", "position": [10, 0, 0]},
      {"name": "Cam", "components": [{"type": "EasyVirtualParent", "parent": "Anchor", "position": true,
                                      "smoothness": )" +
                           std::to_string(c.smoothness) + "}]}]}");
    fresh.engine().Boot("Rig");
    engine::Node& a = fresh.engine().FindObject("Anchor")->node();
    engine::Node& follower = fresh.engine().FindObject("Cam")->node();
    fresh.Step(1, kFrame);
    EXPECT_EQ(follower.position(), Vec3::zero()) << "the proxy starts where the object is";

    a.position({16, 0, 0});  // the proxy is now 6 to the right
    fresh.Step(1, kFrame);
    EXPECT_NEAR(follower.position().x, 6.0f * c.perFrame, 1e-4f);
    fresh.Step(1, kFrame);
    // The same share applies to what is left: at smoothness 1 the gap shrinks from 6 to 0.5 to
    // about 0.04.
    EXPECT_NEAR(follower.position().x, 6.0f - 6.0f * (1 - c.perFrame) * (1 - c.perFrame), 1e-4f);
  }
}

TEST_F(EasyVirtualParentTest, CopiesTheProxyRotationAndLeavesThePositionByDefault) {
  EasyVirtualParent& follow = Load(R"("smoothness": 0)");
  EXPECT_FALSE(follow.position());
  EXPECT_TRUE(follow.rotation());
  world.Step();
  // Turning the anchor also swings its child, the proxy, from the origin to (10, 0, 10). The
  // follower must take the rotation and ignore that movement.
  anchor->rotation(Quat::Euler(0, 90, 0));
  world.Step();
  EXPECT_EQ(cam->position(), Vec3::zero());
  EXPECT_LT(Quat::Angle(cam->rotation(), Quat::Euler(0, 90, 0)), 0.2f);
}

TEST_F(EasyVirtualParentTest, SettingTheParentAgainLeavesExactlyOneProxy) {
  EasyVirtualParent& follow = Load(R"("position": true)");
  ASSERT_NE(follow.clone(), nullptr);
  EXPECT_EQ(follow.clone()->sceneObject().name(), "CamVP");
  EXPECT_EQ(follow.clone()->parent(), anchor);
  // Counted with the first proxy already there, so an equal count later means that each
  // replacement removed its predecessor.
  const size_t objects = world.engine().objectCount();

  engine::Node& other = Find("Other");
  follow.SetParent(&other);
  follow.SetParent(&other);
  world.Step();
  EXPECT_EQ(world.engine().objectCount(), objects) << "each new proxy replaced the last";
  EXPECT_EQ(anchor->childCount(), 0u);
  ASSERT_EQ(other.childCount(), 1u);
  EXPECT_EQ(other.GetChild(0).sceneObject().name(), "CamVP");
  EXPECT_EQ(follow.clone(), &other.GetChild(0));

  // The new proxy was made at the follower's place, 5 below the parent, so raising the parent from
  // 5 to 8 moves the follower by 3 and not to 8.
  other.position({0, 8, 0});
  world.Step();
  EXPECT_NEAR(cam->position().y, 3.0f, 1e-4f) << "follows the new parent";

  // The proxy is a child of `other`, not of the follower, so destroying the follower does not take
  // it along through the hierarchy; the component has to remove it.
  engine::Destroy(cam->sceneObject());
  world.Step();
  EXPECT_EQ(other.childCount(), 0u) << "the proxy goes with its follower";
}

TEST_F(EasyVirtualParentTest, InPhysicsModeMovesItsBodyInThePhysicsStepOnly) {
  EasyVirtualParent& follow =
      Load(R"("physics": true, "position": true)", R"(, {"type": "RigidBody", "isKinematic": true},
           {"type": "BoxCollider"})");
  ASSERT_NE(follow.body(), nullptr);
  world.Step();
  anchor->position({13, 0, 0});

  // Frames without physics steps: a node-following object would snap here.
  engine::Time::timeScale(0);
  world.Step(3);
  EXPECT_EQ(cam->position(), Vec3::zero());

  // Time scale is set on the class and not on this world, so it must be back at 1 before the test
  // ends. The check above is an EXPECT, which lets the test reach this line even when it fails.
  engine::Time::timeScale(1);
  world.Step(3);
  EXPECT_NEAR(cam->position().x, 3.0f, 1e-3f);
  // Node and body must agree, which shows that the body was moved along with the node.
  EXPECT_NEAR(follow.body()->position().x, 3.0f, 1e-3f);
}

TEST_F(EasyVirtualParentTest, InPhysicsModeWithoutABodyItSaysSoAndFollowsItsNode) {
  // The capture has to exist before Load, since the message is logged while the scene boots.
  engine::LogCapture log;
  Load(R"("physics": true, "position": true)");
  EXPECT_TRUE(
      log.Contains("EasyVirtualParent on 'Cam' is set to move its rigid body but has none; it moves its node instead"));
  world.Step();
  anchor->position({13, 0, 0});
  world.Step();
  EXPECT_NEAR(cam->position().x, 3.0f, 1e-4f);
}

}  // namespace
