// Where the tower's edge marker goes: nowhere while the tower is in sight, on the
// edge toward it when it is off to a side or above, and along the bottom edge,
// toward the side to turn to, when it is behind the camera; and when it shows:
// while the tower is out of sight and in danger.

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quat.h"
#include "game/GameComponents.h"
#include "game/titans/ProtectObjective.h"
#include "game/ui/TowerMarker.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(TowerMarker, SitsOnTheEdgeOnTheWayToTheTower) {
  // The screen less its margins: 100..500 across, 200..800 up; its centre (300, 500).
  const engine::ScreenRect inner{100, 200, 500, 800};
  struct Case {
    const char* what;
    engine::Vec3 view;    // the tower in the camera's frame
    engine::Vec3 screen;  // the tower projected (only read when in front)
    bool shown;
    engine::Vec2 at;
  } const cases[] = {
      {"in sight", {0, 0, 30}, {300, 500, 30}, false, {}},
      {"in sight, on the margin's edge", {0, 0, 30}, {500, 800, 30}, false, {}},
      {"in front, off to the right", {40, 0, 30}, {900, 500, 30}, true, {500, 500}},
      {"in front, up and to the left", {-10, 10, 30}, {-300, 1100, 30}, true, {100, 700}},
      {"in front, above the top", {0, 30, 30}, {300, 1400, 30}, true, {300, 800}},
      {"straight behind", {0, -2, -40}, {300, 560, -40}, true, {300, 200}},
      {"behind, to the right", {10, -2, -40}, {0, 0, -40}, true, {375, 200}},
      {"behind, far to the left", {-40, 0, -10}, {0, 0, -10}, true, {100, 450}},
      {"level, to the right", {40, 0, 0}, {0, 0, 0}, true, {500, 500}},
      {"at the camera itself", {0, 0, 0}, {0, 0, 0}, true, {300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<engine::Vec2> at = TowerMarker::EdgePoint(c.view, c.screen, inner);
    ASSERT_EQ(at.has_value(), c.shown);
    if (!at) continue;
    EXPECT_NEAR(at->x, c.at.x, 1e-3f);
    EXPECT_NEAR(at->y, c.at.y, 1e-3f);
  }
}

}  // namespace

namespace {

// A tower behind a camera that looks down +z, and the marker on a canvas.
class TowerMarkerWorld : public ::testing::Test {
 protected:
  TowerMarkerWorld() {
    RegisterGameComponents(world.registry());
    world.Scene("Level", R"({"objects": [
      {"name": "Tower", "position": [0, 0, -40], "components": [{"type": "ProtectObjective",
        "parts": ["Tower/P1", "Tower/P2", "Tower/P3"]}],
       "children": [{"name": "P1"}, {"name": "P2"}, {"name": "P3"}]},
      {"name": "Main", "position": [0, 5, 0], "components": [{"type": "Camera", "main": true}]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [{"name": "Marker", "components": [
        {"type": "RectTransform"}, {"type": "CanvasGroup"},
        {"type": "TowerMarker", "group": "Hud/Marker", "introSeconds": 1, "alertSeconds": 2,
         "dangerDistance": 30, "fadeSeconds": 0.1}]}]}]})");
    world.engine().Boot("Level");
    world.Step(1, kDt);
  }
  static constexpr float kDt = 1.0f / 60.0f;
  const TowerMarker& marker() { return *world.engine().FindObject("Marker")->GetComponent<TowerMarker>(); }
  ProtectObjective& tower() { return *ProtectObjective::instance.get(); }

  testing_support::TestWorld world;
};

TEST_F(TowerMarkerWorld, ShowsWhileTheTowerIsOutOfSightAndInDanger) {
  EXPECT_TRUE(marker().showing()) << "the first seconds of play say where the tower is";
  world.RunFor(1.1f, kDt);
  EXPECT_FALSE(marker().showing()) << "nothing threatens it";

  tower().DestroyPart();
  world.Step(1, kDt);
  EXPECT_TRUE(marker().showing()) << "a blow on the tower";
  world.RunFor(1.9f, kDt);
  EXPECT_TRUE(marker().showing());
  world.RunFor(0.2f, kDt);
  EXPECT_FALSE(marker().showing()) << "the alert is over";

  // Turned toward the tower, the player sees it: no marker, blow or not.
  world.engine().FindObject("Main")->node().rotation(engine::Quat::Euler(0, 180, 0));
  tower().DestroyPart();
  world.Step(1, kDt);
  EXPECT_FALSE(marker().showing());
}

}  // namespace
