// Turning to face a camera and spinning at a constant rate, on the real engine loop.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "game/presentation/AutoRotate.h"
#include "game/presentation/LookAtCamera.h"
#include "tests/support/TestWorld.h"

// Boots small scenes on a real engine, steps frames and compares the reached directions and
// rotations with values worked out by hand. The fixture registers the render and presentation
// components first, because scene JSON refers to them by type name. Facing is read from a node's
// forward vector, while spin is read as the angle left between the reached and the expected
// rotation. Nothing turns until a frame has run, so each check follows a Step or a RunFor.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);

namespace {

using engine::Quat;
using engine::Vec3;

// Checks each axis on its own so a failure shows which one is off; the tolerance is absolute,
// which suits the unit-length directions passed in.
void ExpectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class FacingAndSpinningTest : public ::testing::Test {
 protected:
  FacingAndSpinningTest() {
    engine::RegisterRenderComponents(world.registry());
    RegisterPresentationComponents(world.registry());
  }
  // Dereferences the lookup at once, so the name must belong to an object of the scene now loaded.
  engine::Node& Find(const std::string& name) { return world.engine().FindObject(name)->node(); }
  testing_support::TestWorld world;
};

TEST_F(FacingAndSpinningTest, FacesTheMainCameraOrTheNamedOneUprightWhenIgnoringHeight) {
  world.Scene("View", R"({"objects": [
    {"name": "Main", "position": [3, 4, 5], "components": [{"type": "Camera", "main": true}]},
    {"name": "Side", "position": [-6, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Sign", "position": [0, 1, 0], "components": [{"type": "LookAtCamera"}]},
    {"name": "Label", "position": [0, 1, 0], "components": [{"type": "LookAtCamera", "ignoreHeight": true}]},
    {"name": "Post", "position": [0, 1, 0], "components": [{"type": "LookAtCamera", "target": "Side"}]}
  ]})");
  world.engine().Boot("View");
  world.Step();
  // From (0, 1, 0) to the camera at (3, 4, 5) is (3, 3, 5), scaled to length one.
  ExpectNear(Find("Sign").forward(), Vec3{3, 3, 5}.normalized(), "towards the main camera");
  // Ignoring height drops the climb of 3 before normalizing, which leaves (3, 0, 5).
  ExpectNear(Find("Label").forward(), Vec3{3, 0, 5}.normalized(), "level, turned about the vertical only");
  ExpectNear(Find("Post").forward(), Vec3{-6, -1, 0}.normalized(), "towards the camera content named");

  // The new camera position is at the sign's own height, so the expected direction is exactly
  // along -z.
  Find("Main").position({0, 1, -7});
  world.Step();
  ExpectNear(Find("Sign").forward(), Vec3{0, 0, -1}, "keeps facing a moving camera");
}

TEST_F(FacingAndSpinningTest, PicksUpAMainCameraThatAppearsLater) {
  world.Scene("Late", R"({"objects": [{"name": "Sign", "components": [{"type": "LookAtCamera"}]}]})");
  world.engine().Boot("Late");
  world.Step();
  EXPECT_EQ(Find("Sign").rotation(), Quat::identity()) << "nothing to face yet";
  // The camera arrives after a frame without one, so the component has to look again on later
  // frames.
  engine::SceneObject& cam = world.engine().CreateObject("Cam");
  cam.node().position({5, 0, 0});
  cam.AddComponent<engine::Camera>().isMain(true);
  world.Step();
  ExpectNear(Find("Sign").forward(), Vec3{1, 0, 0}, "faces the new main camera");
}

TEST_F(FacingAndSpinningTest, SpinsAboutTheChosenWorldAxesAtSpeedTimesScaledFrameTime) {
  struct Case {
    float speed;
    bool x, y, z;
    float timeScale;
    Quat after;  // after one second of real time
  };
  // The expected angle is speed times time scale times one second: 90 * 0.5 gives 45 degrees, and
  // a scale of 0 gives no turn.
  const Case cases[] = {
      {90, false, true, false, 1.0f, Quat::Euler(0, 90, 0)},
      {90, false, true, false, 0.5f, Quat::Euler(0, 45, 0)},
      {30, true, false, false, 1.0f, Quat::Euler(30, 0, 0)},
      {90, false, false, true, 0.0f, Quat::identity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " deg/s, time scale " + std::to_string(c.timeScale));
    engine::SceneObject& spinner = world.engine().CreateObject("Spinner");
    // Turned about the world axes, not its own: a tilted spinner still spins about world up.
    spinner.node().rotation(Quat::Euler(0, 0, 40));
    AutoRotate& spin = spinner.AddComponent<AutoRotate>();
    spin.Speed(c.speed);
    spin.RotateOnX(c.x);
    spin.RotateOnY(c.y);
    spin.RotateOnZ(c.z);
    engine::Time::timeScale(c.timeScale);
    world.RunFor(1.0f);
    // The spin stands on the left of the tilt, which applies it about world axes; the reverse
    // order would turn the spinner about its own tilted axes.
    EXPECT_LT(Quat::Angle(spinner.node().rotation(), c.after * Quat::Euler(0, 0, 40)), 0.2f);
    engine::Destroy(spinner);
  }
}

TEST_F(FacingAndSpinningTest, ContentSetsTheSpinRate) {
  world.Scene("Spin", R"({"objects": [{"name": "Coin", "components": [
    {"type": "AutoRotate", "Speed": 180, "RotateOnX": false, "RotateOnZ": false}]}]})");
  world.engine().Boot("Spin");
  // 180 degrees a second for half a second is 90. The content leaves out RotateOnY, so this also
  // relies on that axis being on by default.
  world.RunFor(0.5f);
  EXPECT_LT(Quat::Angle(Find("Coin").rotation(), Quat::Euler(0, 90, 0)), 0.2f);
}

}  // namespace
