// The weak-spot marker on the real engine and physics world: shown from behind
// the Titan with a clear view, hidden from the front, at exactly 90 degrees, while
// something blocks the camera, and for good once the Titan has died.

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/titans/TargetIndicator.h"
#include "tests/game/core/LevelFixture.h"

namespace {

using engine::Vec3;

// The Titan stands at the origin facing +z; its weak spot sits behind its head,
// and the camera looks at it from far behind.
constexpr const char* kMarker = R"(, {"name": "Eye", "position": [0, 3, -14],
    "components": [{"type": "Camera", "main": true}]},
  {"name": "Marker", "components": [{"type": "TargetIndicator", "targetCenter": "Marker/Center", "titan": "Titan0"}],
   "children": [{"name": "Center", "position": [0, 2, -1], "components": [
     {"type": "OcclussionEvent", "occlussionMask": ["Solid"]}, {"type": "Animator", "controller": "animators/Marker"}]}]})";

class TargetIndicatorTest : public ::testing::Test, public level_test::LevelFixture {
 protected:
  TargetIndicatorTest() : LevelFixture(1, kMarker) {
    engine::PhysicsWorld::AddTo(world.engine());
    world.WriteFile("assets/animators/Marker.json", R"({"parameters": [{"name": "Show", "type": "Bool"}],
      "states": [{"name": "Hidden"}], "defaultState": "Hidden"})");
    BootLevel();
    marker = engine::FindFirstObjectOfType<TargetIndicator>();
    animator = Find("Center")->GetComponent<engine::Animator>();
  }
  bool ShownWithPlayerAt(const Vec3& at) {
    player().node().position(at);
    world.Step();
    return animator->GetBool("Show");
  }

  TargetIndicator* marker = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(TargetIndicatorTest, ShowsOnlyWhileThePlayerIsInTheHalfSpaceBehindTheTitan) {
  ASSERT_NE(marker, nullptr);
  ASSERT_NE(marker->targetCenterOcclussionEvent(), nullptr) << "found at creation on the centre";
  struct Case {
    Vec3 player;
    bool shown;
    const char* where;
  } const cases[] = {
      {{0, 0, -6}, true, "level with it and straight behind (180 degrees)"},
      {{6, 0, 0}, false, "exactly at its side (90 degrees)"},
      {{6, 0, -0.05f}, true, "just behind its side"},
      {{0, 0, 6}, false, "in front"},
      {{-3, 0, 4}, false, "in front, to one side"},
      {{0, 12, -0.5f}, true, "high above and a little behind"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownWithPlayerAt(c.player), c.shown) << c.where;
}

TEST_F(TargetIndicatorTest, HidesWhileSomethingStandsBetweenTheCameraAndTheSpot) {
  ASSERT_TRUE(ShownWithPlayerAt({0, 0, -6}));
  engine::SceneObject& wall = world.engine().CreateObject("Wall");
  wall.layer(engine::Layers::NameToLayer("Solid"));
  wall.node().position({0, 2.5f, -8});
  wall.AddComponent<engine::BoxCollider>().size({4, 4, 0.2f});
  world.Step(2);
  EXPECT_FALSE(animator->GetBool("Show"));
  engine::Destroy(wall);
  world.Step(2);
  EXPECT_TRUE(animator->GetBool("Show"));
}

TEST_F(TargetIndicatorTest, TheMarkerGoesWhenItsTitanDies) {
  titan(0).onDeath();
  EXPECT_FALSE(marker->sceneObject().activeSelf());
}

}  // namespace
