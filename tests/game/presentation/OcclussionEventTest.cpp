// The occlusion test between the main camera and an object, on the real physics world.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/presentation/OcclussionEvent.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;

// Sets up a main camera at z = -10 and a watched object at z = 0, both at height 1, so the line of
// sight runs straight along z. Both handlers write into one list of strings, which lets a test
// check the order and number of events together.
class OcclussionEventTest : public ::testing::Test {
 protected:
  OcclussionEventTest() {
    engine::PhysicsWorld::AddTo(world.engine());
    engine::SceneObject& cam = world.engine().CreateObject("MainCamera");
    cam.node().position({0, 1, -10});
    cam.AddComponent<engine::Camera>().isMain(true);

    engine::SceneObject& target = world.engine().CreateObject("Target");
    target.node().position({0, 1, 0});
    occlusion = &target.AddComponent<OcclussionEvent>();
    occlusion->occlussionMask(engine::LayerMask::GetMask({"Solid"}));
    // Only a begin event carries a point, so points has one entry for each begin in events.
    occlusion->onOcclussionBegin.Subscribe([this](Vec3 point, engine::SceneObject& blocker) {
      events.push_back("begin " + blocker.name());
      points.push_back(point);
    });
    occlusion->onOcclussionEnd.Subscribe([this] { events.push_back("end"); });
  }

  // The box is 4 wide, 4 high and 0.2 deep, so its faces lie 0.1 before and behind the given
  // position. Tests rely on that for the hit point.
  engine::SceneObject& Wall(const std::string& name, const Vec3& at, const char* layer = "Solid") {
    engine::SceneObject& wall = world.engine().CreateObject(name);
    wall.layer(engine::Layers::NameToLayer(layer));
    wall.node().position(at);
    wall.AddComponent<engine::BoxCollider>().size({4, 4, 0.2f});
    return wall;
  }

  testing_support::TestWorld world;
  OcclussionEvent* occlusion = nullptr;
  std::vector<std::string> events;
  std::vector<Vec3> points;
};

TEST_F(OcclussionEventTest, RaisesBeginOnceWhileAWallStandsInTheWayAndEndOnceWhenItGoes) {
  world.Step(3);
  EXPECT_EQ(events, (std::vector<std::string>{"end"})) << "one end before the first test, none while free";
  EXPECT_FALSE(occlusion->occluded());

  engine::SceneObject& wall = Wall("Wall", {0, 1, -5});
  // Five blocked frames must add just one begin: events mark a change, not each blocked frame.
  world.Step(5);
  EXPECT_EQ(events, (std::vector<std::string>{"end", "begin Wall"}));
  EXPECT_TRUE(occlusion->occluded());
  ASSERT_EQ(points.size(), 1u);
  // The centre at -5 less half the depth of 0.1 gives the face the ray meets first when coming
  // from z = -10.
  EXPECT_NEAR(points[0].z, -5.1f, 1e-3f) << "the wall's face towards the camera";
  EXPECT_NEAR(occlusion->occlussionPoint().z, -5.1f, 1e-3f);

  wall.SetActive(false);
  world.Step(5);
  EXPECT_EQ(events, (std::vector<std::string>{"end", "begin Wall", "end"}));
  EXPECT_FALSE(occlusion->occluded());
  EXPECT_EQ(occlusion->occlussionPoint(), Vec3::zero());
  // When the view clears, the stored hit is emptied too, so no collider of the former wall stays
  // behind.
  EXPECT_FALSE(occlusion->raycastHit().collider);
}

TEST_F(OcclussionEventTest, OnlyOccludersOnTheMaskAndBetweenCameraAndObjectCount) {
  struct Case {
    const char* layer;
    Vec3 at;
    bool occludes;
  };
  // A wall counts only if it is on the mask and crosses the segment from z = -10 to 0. The one at
  // x = 5 spans x from 3 to 7 and so misses the line at x = 0.
  const Case cases[] = {
      {"Solid", {0, 1, -0.5f}, true},  // just in front of the object
      {"Player", {0, 1, -5}, false},   // a layer left out of the test
      {"Solid", {0, 1, 3}, false},     // behind the object: the ray stops at it
      {"Solid", {0, 1, -12}, false},   // behind the camera
      {"Solid", {5, 1, -5}, false},    // beside the line of sight
  };
  for (const Case& c : cases) {
    engine::SceneObject& wall = Wall("Wall", c.at, c.layer);
    world.Step(2);
    EXPECT_EQ(occlusion->occluded(), c.occludes) << c.layer << " wall at z " << c.at.z << ", x " << c.at.x;
    engine::Destroy(wall);
    // Gives the removal time to take effect, so the next case starts from a free view.
    world.Step(2);
    EXPECT_FALSE(occlusion->occluded());
  }
}

TEST_F(OcclussionEventTest, ForcingTheFlagRaisesOnChangeOnlyAndTheNextFrameTestsAgain) {
  // The first test raises the initial end event; clearing it leaves only what the forced changes
  // raise.
  world.Step();
  events.clear();
  occlusion->SetOccluded(false);
  EXPECT_TRUE(events.empty()) << "no change, no event";

  // Nothing has been hit yet: the forced begin names the watched object itself.
  occlusion->SetOccluded(true);
  EXPECT_EQ(events, (std::vector<std::string>{"begin Target"}));
  EXPECT_TRUE(occlusion->occluded());
  occlusion->SetOccluded(true);
  // Setting the flag to the value it already has must not raise a second begin.
  EXPECT_EQ(events.size(), 1u);

  // The frame's own ray finds nothing in the way, so it turns the forced flag back and raises the
  // matching end.
  world.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"begin Target", "end"})) << "the free view overrides the forced flag";
  EXPECT_FALSE(occlusion->occluded());
}

TEST_F(OcclussionEventTest, WithoutAMainCameraTheFlagStaysAsItIs) {
  world.Step();
  // The camera object stays in the scene and only loses its main flag, so an ordinary camera must
  // not be used in its place.
  world.engine().FindObject("MainCamera")->GetComponent<engine::Camera>()->isMain(false);
  // This spot blocks the view in the first test; here it must change nothing, as there is no main
  // camera to look from.
  Wall("Wall", {0, 1, -5});
  world.Step(3);
  EXPECT_FALSE(occlusion->occluded());
  // The one end comes from the step taken while the camera was still the main one.
  EXPECT_EQ(events, (std::vector<std::string>{"end"}));
}

}  // namespace
