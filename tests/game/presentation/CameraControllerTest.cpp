// The follow camera on a real engine with real physics and scripted fingers: the
// occlusion search against walls, the springs, the finger look and its limits,
// look-at targets, the dead-player view and the damage shake.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "game/GameComponents.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraSubject.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;

// A stand-in for the player: the camera only sees it through CameraSubject.
class FollowedCharacter : public engine::Component, public CameraSubject {
 public:
  engine::Node& FollowedNode() override { return node(); }
  // With no bone set, the dead view watches the character's own node; the dead-player test points
  // `bone` at a separate body, so the watched spot and the followed one differ.
  engine::Node& WatchedWhenDead() override { return bone ? *bone : node(); }
  bool LiesDead() const override { return dead; }
  bool TakesFingerLook() const override { return fingerLook; }
  engine::Event<int>& DamageReceived() override { return damage; }

  // Plain switches that the tests flip between frames. The camera is handed `damage` by reference,
  // so an Invoke on this member reaches whatever subscribed through DamageReceived().
  bool dead = false;
  bool fingerLook = true;
  engine::Node* bone = nullptr;
  engine::Event<int> damage;
};

// The rig as the level places it: the camera 8 back and 2 up, the close marker
// just behind the player's head, the rig itself on the player.
constexpr Vec3 kStart{0, 2, -8};
constexpr Vec3 kMarker{0, 1, -1.5f};

// Pivot and CloseMarker repeat kStart and kMarker, so change them together. The tests also count
// on the numbers here: sensitivity 0.1 makes 100 pixels of drag 10 degrees, and 0.3 and 2 are the
// default smoothnesses they expect to be restored.
const char* const kLevel = R"({"objects": [
  {"name": "Player", "layer": "Player", "position": [0, 1, 0]},
  {"name": "Rig", "position": [0, 1, 0], "components": [
    {"type": "CameraController", "sensitivity": 0.1, "smoothness": 0.3, "rotationSmoothness": 2,
     "cam": "Rig/Pivot/Camera", "CloseMarker": "Rig/CloseMarker",
     "cameraShaker": "Rig/Pivot/Camera", "cameraInnerPivot": "Rig/Pivot"}],
   "children": [
    {"name": "Pivot", "position": [0, 2, -8], "rotation": [10, 0, 0], "children": [
      {"name": "Camera", "components": [{"type": "Camera", "main": true}, {"type": "Shaker"}]}]},
    {"name": "CloseMarker", "position": [0, 1, -1.5]}]}
]})";

class CameraControllerTest : public ::testing::Test {
 protected:
  // Components are registered before the scene that names them is loaded. FollowedCharacter is not
  // in the scene text and is added by hand after the first step, so the camera has already run a
  // frame without a subject and picks it up on a later one.
  CameraControllerTest() {
    RegisterGameComponents(world.registry());
    engine::PhysicsWorld::AddTo(world.engine());
    world.Scene("Level", kLevel);
    world.engine().LoadScene("Level", engine::LoadSceneMode::Single);
    world.Step();
    camera = world.engine().FindFirstObjectOfType<CameraController>();
    player = &world.engine().FindObject("Player")->AddComponent<FollowedCharacter>();
    pivot = camera->cameraInnerPivot();
  }

  // The box is thin along its own z, so `yaw` turns the faces with the rig's heading. At 20 by 20
  // it reaches 10 to every side of `at`, far beyond the camera's line; its faces lie 0.1 before
  // and behind the centre.
  engine::SceneObject& Wall(const Vec3& at, const char* layer = "Solid", float yaw = 0.0f) {
    engine::SceneObject& wall = world.engine().CreateObject("Wall");
    wall.layer(engine::Layers::NameToLayer(layer));
    wall.node().position(at);
    wall.node().rotation(engine::Quat::Euler(0, yaw, 0));
    wall.AddComponent<engine::BoxCollider>().size({20, 20, 0.2f});
    return wall;
  }

  // A finger drags (dx, dy) pixels over half a second from the next frame on, on a
  // screen of the reference size.
  void Drag(float dx, float dy, engine::Vec2 from = {540, 960}) {
    // The script runs on real time, so the start is stamped one frame ahead of the clock. At
    // realTime 2, Drag(100, 0) writes "2.016667 drag 540.000000 960.000000 640.000000 960.000000
    // 0.5". Callers must then run for more than half a second to see the whole drag.
    const double at = world.engine().clock().realTime + 1.0 / 60;
    const std::string line = std::to_string(at) + " drag " + std::to_string(from.x) + " " + std::to_string(from.y) +
                             " " + std::to_string(from.x + dx) + " " + std::to_string(from.y + dy) + " 0.5";
    input.script(std::make_unique<engine::InputScript>(engine::InputScript::Parse(line, "test.txt")));
  }

  // Where on the line from the placed position (0) to the close marker (1) the
  // pivot is, zoom left out.
  float LineParameter(float zoom = 0.0f) const {
    // Zoom is added along the rig's z on top of the point found on the line, so it has to come off
    // before measuring.
    const Vec3 p = pivot->localPosition() - Vec3{0, 0, zoom};
    // A ratio of lengths, with no sign and no check that the pivot is on the line. A pivot at z =
    // -3.9 on the line gives 4.1 / 6.5, about 0.63.
    return (p - kStart).magnitude() / (kMarker - kStart).magnitude();
  }

  testing_support::TestWorld world;
  // Declared after `world` because its initialiser uses it. Members are initialised before the
  // constructor's body, so the input module is in place before physics is added and the scene
  // loads.
  engine::InputModule& input = world.engine().AddModule(std::make_unique<engine::InputModule>());
  CameraController* camera = nullptr;
  FollowedCharacter* player = nullptr;
  engine::Node* pivot = nullptr;
};

// Each case settles the pivot and compares its place on the line with a range: about 0.63 with a
// wall that counts, 1/2048 otherwise.
TEST_F(CameraControllerTest, ThePivotSettlesOnTheFarthestFreePointOfItsLine) {
  // A wall crossing the line at z = -5 (in the rig's frame, which sits at the
  // origin's z): a probe's capsule of radius 1 from the candidate to the marker
  // touches the wall's far face (-4.9) once the candidate is 1 behind it.
  const float wallFree = (-3.9f - kStart.z) / (kMarker.z - kStart.z);
  struct Case {
    const char* what;
    const char* wallLayer;  // nullptr: no wall
    float zoom;
    float yaw;        // the rig's heading; the wall turns with it
    float low, high;  // where on the line it must settle
  };
  // Even with nothing in the way the expected result is 1/2048 of the line and not 0, which is
  // about 0.003 units from the placed position. The Titan and Player rows use the same wall as the
  // Solid ones, so only the layer can make the difference.
  const Case cases[] = {
      {"nothing near", nullptr, 0.0f, 0.0f, 1.0f / 2048, 1.0f / 2048},
      {"nothing near, zoomed in, turned", nullptr, 1.5f, 70.0f, 1.0f / 2048, 1.0f / 2048},
      {"a wall across the line", "Solid", 0.0f, 0.0f, wallFree - 1.0f / 2048, wallFree + 1.0f / 2048},
      {"a wall across the line of a turned rig", "Solid", 0.0f, 130.0f, wallFree - 1.0f / 2048, wallFree + 1.0f / 2048},
      {"a wall of the Titan's layer does not count", "Titan", 0.0f, 0.0f, 1.0f / 2048, 1.0f / 2048},
      {"nor one of the player's", "Player", 0.0f, 0.0f, 1.0f / 2048, 1.0f / 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::Quat heading = engine::Quat::Euler(0, c.yaw, 0);
    // The point is one unit ahead at the rig's own height, which gives the yaw of the case and no
    // pitch.
    camera->LookAt(camera->node().position() + heading * Vec3::forward(), false);
    // The rig stands at x = z = 0, so turning the wall's place about the world's origin keeps it
    // at z = -5 in the rig's frame for any heading.
    engine::SceneObject* wall = c.wallLayer ? &Wall(heading * Vec3{0, 0, -5}, c.wallLayer, c.yaw) : nullptr;
    camera->zoom(c.zoom);
    world.RunFor(1.0f);
    // Bullet pads boxes by a few hundredths, which moves the free limit by as much.
    EXPECT_GE(LineParameter(c.zoom), c.low - 0.01f);
    EXPECT_LE(LineParameter(c.zoom), c.high + 0.01f);
    if (c.wallLayer && std::string(c.wallLayer) == "Solid") {
      EXPECT_GT(camera->node().InverseTransformPoint(pivot->position()).z, -4.9f)
          << "the camera stands between the wall and the player";
    } else {
      // LineParameter cannot tell a pivot beside the line from one on it, so the free cases
      // compare the whole position as well.
      const Vec3 expected = kStart + (kMarker - kStart) * (1.0f / 2048) + Vec3{0, 0, c.zoom};
      EXPECT_NEAR((pivot->localPosition() - expected).magnitude(), 0.0f, 1e-4f);
    }
    // The wall goes, and a frame passes, before the next case; otherwise it would still block a
    // line that should be free.
    if (wall) engine::Destroy(*wall);
    world.Step();
  }
}

// The wall would push the pivot to about 0.63 of the line if the search ran. The expected place is
// exactly the placed one plus zoom, z = -8 + 4.3 = -3.7, and the tolerance of 1e-4 is tight enough
// to notice even the search's 1/2048 offset.
TEST_F(CameraControllerTest, WithTheSearchOffThePivotKeepsItsPlacedPositionPlusZoom) {
  Wall({0, 0, -5});
  camera->checkOcclusionActive(false);
  camera->zoom(4.3f);
  world.RunFor(1.0f);
  EXPECT_NEAR((pivot->localPosition() - (kStart + Vec3{0, 0, 4.3f})).magnitude(), 0.0f, 1e-4f);
}

// Rig and pivot are checked together on every frame: neither may move back or pass its goal, and
// both must arrive.
TEST_F(CameraControllerTest, TheSpringsArriveWithoutOvershoot) {
  struct Case {
    float smoothness;
    float frame;
  };
  // The first and last rows are the coarsest, with a frame a third of the smoothness long, where a
  // spring stepped too crudely would overshoot first.
  const Case cases[] = {{0.05f, 1.0f / 60}, {0.3f, 1.0f / 60}, {1.0f, 1.0f / 30}, {0.3f, 1.0f / 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE("smoothness " + std::to_string(c.smoothness) + ", frame " + std::to_string(c.frame));
    // Settled, the player jumps 10 to the right; the camera zooms 3 in at the same moment.
    camera->SetPositionTarget(&player->node(), c.smoothness);
    world.RunFor(2.0f);
    // Start and goal are measured afresh because the cases share one camera: the player ends each
    // one 10 further right and the zoom grows by 3 each time.
    const float fromX = camera->node().position().x;
    const float toX = fromX + 10.0f;
    player->node().position({toX, 1, 0});
    const float fromZ = pivot->localPosition().z;
    const float toZ = fromZ + 3.0f;
    camera->zoom(camera->zoom() + 3.0f);
    float lastX = fromX, lastZ = fromZ;
    // Slower springs get longer to arrive: 3.3 seconds at smoothness 0.05, 9 at 1.
    for (float t = 0; t < 3.0f + 6 * c.smoothness; t += c.frame) {
      world.Step(1, c.frame);
      const float x = camera->node().position().x;
      const float z = pivot->localPosition().z;
      // Compared with the previous frame and not the start, so that a swing back in the middle of
      // the way is caught too.
      ASSERT_GE(x, lastX - 1e-4f) << "the rig turned back at " << t;
      ASSERT_LE(x, toX + 1e-4f) << "the rig overshot at " << t;
      ASSERT_GE(z, lastZ - 1e-4f) << "the pivot turned back at " << t;
      ASSERT_LE(z, toZ + 1e-4f) << "the pivot overshot at " << t;
      lastX = x;
      lastZ = z;
    }
    // Without the arrival check a spring that never moved would pass the loop above.
    EXPECT_NEAR(lastX, toX, 0.01f);
    EXPECT_NEAR(lastZ, toZ, 0.01f);
  }
}

TEST_F(CameraControllerTest, WithoutATargetItFollowsThePlayerAtItsDefaultSmoothness) {
  engine::SceneObject& elsewhere = world.engine().CreateObject("Overview");
  elsewhere.node().position({30, 5, 30});
  camera->SetPositionTarget(&elsewhere.node(), 0.05f);
  world.RunFor(1.0f);
  EXPECT_NEAR((camera->node().position() - Vec3{30, 5, 30}).magnitude(), 0.0f, 0.01f);
  camera->SetPositionTarget(nullptr, 0.05f);
  // Clearing the target discards the 0.05 passed with it: the value returns to the 0.3 of the
  // level, and the player becomes the target.
  EXPECT_EQ(camera->smoothness(), camera->defaultSmoothness());
  EXPECT_EQ(camera->defaultSmoothness(), 0.3f);
  EXPECT_EQ(camera->target(), &player->node());
  world.RunFor(3.0f);
  EXPECT_NEAR((camera->node().position() - player->node().position()).magnitude(), 0.0f, 0.01f);
}

// Pitch is negative upward and is held between -60 and 40; yaw has no limit. LookAt sets a new
// start for each case, so the expected angles are absolute.
TEST_F(CameraControllerTest, TheFingerTurnsTheViewWithinThePitchLimits) {
  struct Case {
    const char* what;
    float startPitch;  // set through LookAt, so it reads back in [0, 360)
    float dx, dy;
    float pitch, yaw;  // the goal afterwards
  };
  // At 0.1 degrees per pixel, 50 pixels up is -5 of pitch. The second row starts 10 up, which
  // reads back as 350: clamped as it stands that would land on 40, whereas the right answer is -10
  // + 2 = -8. The last row expects 400, not 40, because the yaw goal is not wrapped.
  const Case cases[] = {
      {"right turns right, up tilts up", 0, 100, 50, -5, 10},    {"a look 10 up stays 10 up", -10, 0, -20, -8, 0},
      {"a long drag up stops 60 up", 0, 0, 5000, -60, 0},        {"a long drag down stops 40 down", 0, 0, -5000, 40, 0},
      {"a long drag right keeps turning", 20, 4000, 0, 20, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float pitch = c.startPitch * engine::Mathf::Deg2Rad;
    camera->LookAt(camera->node().position() + Vec3{0, -std::sin(pitch), std::cos(pitch)}, false);
    Drag(c.dx, c.dy);
    for (int f = 0; f < 40; ++f) {
      world.Step();
      // DeltaAngle brings the pitch into -180 to 180, so 350 counts as -10 and can be held against
      // the limits. Checking every frame also catches a goal that leaves the range during the drag
      // and comes back.
      const float p = engine::Mathf::DeltaAngle(0.0f, camera->finalRotation().x);
      ASSERT_GE(p, -60.0f - 1e-3f);
      ASSERT_LE(p, 40.0f + 1e-3f);
    }
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, camera->finalRotation().x), c.pitch, 1e-2f);
    EXPECT_NEAR(camera->finalRotation().y, c.yaw, 1e-2f);
    EXPECT_EQ(camera->finalRotation().z, 0.0f);
  }
}

TEST_F(CameraControllerTest, TheFingerIsIgnoredWhileThePlayerMayNotAct) {
  for (const bool dead : {false, true}) {
    player->dead = dead;
    player->fingerLook = false;
    const Vec3 before = camera->finalRotation();
    Drag(200, 200);
    world.RunFor(0.7f);
    // Compared exactly: had the finger counted, the goal would have moved by 20 degrees.
    EXPECT_EQ(camera->finalRotation(), before) << (dead ? "dead" : "no input");
  }
}

TEST_F(CameraControllerTest, ADragThatStartsOnTheUiIsTheUis) {
  // The UI as the game wires it: it reads the same pointer as the world.
  const engine::Screen& screen = world.engine().AddModule(std::make_unique<engine::Screen>(1080, 1920));
  engine::UiSettings settings;
  settings.headless = true;
  settings.screen = &screen;
  settings.defaultFont = std::string(TITANS_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf";
  engine::UiModule& ui = world.engine().AddModule(std::make_unique<engine::UiModule>(settings));
  // The UI asks on every call and gets the input module's current state, so panel and camera judge
  // the same scripted finger.
  ui.pointerSource([this] {
    const Vec3 p = input.mousePosition();
    return engine::PointerState{
        input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), input.GetMouseButton(0), {p.x, p.y}};
  });
  engine::SceneObject& canvas = world.engine().CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& panel = world.engine().CreateObject("Panel");
  panel.node().SetParent(&canvas.node(), false);
  panel.AddComponent<engine::RectTransform>().sizeDelta({200, 200});  // centred on the screen
  panel.AddComponent<engine::Image>();
  world.Step();

  // The panel covers x from 440 to 640, so the finger leaves it a third of the way along. The yaw
  // must still stay 0: where the drag began decides for all of it.
  Drag(300, 0);  // from the screen's centre, on the panel, and off it
  world.RunFor(0.7f);
  EXPECT_EQ(camera->finalRotation().y, 0.0f);
  Drag(300, 0, {100, 300});  // from beside it
  world.RunFor(0.7f);
  EXPECT_NEAR(camera->finalRotation().y, 30.0f, 1e-2f);
}

TEST_F(CameraControllerTest, ALookAtTargetFreezesTheFingerAndClearingItRestoresTheDefaultSmoothness) {
  engine::SceneObject& pole = world.engine().CreateObject("Pole");
  pole.node().position({20, 1, 0});
  camera->SetLookAtTarget(&pole.node(), 1.0f);
  EXPECT_EQ(camera->rotationSmoothness(), 1.0f);
  Drag(300, 300);
  for (int f = 0; f < 40; ++f) {
    world.Step();
    // The rig and the pole are at the same height, so the goal is yaw 90 and pitch 0, while the
    // drag would have added 30 degrees to each. Angles are compared through DeltaAngle because 0
    // and 360 are the same heading.
    const Vec3 toPole = engine::Quat::LookRotation(pole.node().position() - camera->node().position()).eulerAngles();
    ASSERT_NEAR(engine::Mathf::DeltaAngle(camera->finalRotation().y, toPole.y), 0.0f, 1e-3f) << "frame " << f;
    ASSERT_NEAR(engine::Mathf::DeltaAngle(camera->finalRotation().x, toPole.x), 0.0f, 1e-3f) << "frame " << f;
  }

  camera->SetLookAtTarget(nullptr, 0.0f);
  EXPECT_EQ(camera->rotationSmoothness(), 2.0f) << "the editor's value, not the 0 passed";
  // The finger continues from the heading the target left, about 90, so the goal becomes about 100
  // and does not jump back to an earlier one.
  const float yaw = camera->finalRotation().y;
  Drag(100, 0);
  world.RunFor(0.7f);
  EXPECT_NEAR(camera->finalRotation().y, yaw + 10.0f, 1e-2f) << "the finger steers again";
}

TEST_F(CameraControllerTest, TheRigEasesTowardItsGoalUnlessItsSmoothnessReachesTen) {
  // Ten itself is among the values because it is the border: there the rig already stays still,
  // just as at 12.
  for (const float smoothness : {2.0f, 10.0f, 12.0f}) {
    SCOPED_TRACE(smoothness);
    camera->node().rotation(engine::Quat::identity());
    camera->rotationSmoothness(smoothness);
    // Only the goal changes here, to yaw 90; the rig's rotation is left for the following frames
    // to ease.
    camera->LookImmediately({1, 0, 0});
    EXPECT_EQ(camera->node().rotation(), engine::Quat::identity()) << "nothing turns at once";
    world.RunFor(0.1f);
    const float turned = engine::Quat::Angle(camera->node().rotation(), engine::Quat::identity());
    if (smoothness < 10.0f) {
      EXPECT_GT(turned, 5.0f);
      world.RunFor(2.0f);
      EXPECT_NEAR(camera->node().eulerAngles().y, 90.0f, 0.1f);
      EXPECT_NEAR(camera->playerForwardRelative().x, 1.0f, 1e-3f);
    } else {
      EXPECT_LT(turned, 1e-3f);
    }
  }
}

TEST_F(CameraControllerTest, TheDeadPlayerIsWatchedFromAStillRigAndReviveRestoresThePivot) {
  world.RunFor(0.5f);
  // After settling, the pivot is a little off its placed position because of the search's 1/2048.
  // The dead view must keep this position, whereas Revive must return to the one from the scene,
  // kStart.
  const Vec3 placedLocal = pivot->localPosition();
  const engine::Quat placedRotation = pivot->localRotation();
  engine::SceneObject& body = world.engine().CreateObject("Body");
  body.node().position({4, 0.3f, 2});
  player->bone = &body.node();
  player->dead = true;
  const Vec3 rigAt = camera->node().position();
  const engine::Quat rigRotation = camera->node().rotation();
  player->node().position({10, 1, 10});  // the follow would chase this; a dead view does not
  world.RunFor(1.0f);
  EXPECT_EQ(camera->node().position(), rigAt);
  EXPECT_EQ(camera->node().rotation(), rigRotation);
  EXPECT_EQ(pivot->localPosition(), placedLocal);
  // With the rig still, the pivot alone has to turn. A dot product above 0.9999 means it points
  // within about 0.8 degrees of the body.
  const Vec3 towardBody = (body.node().position() - pivot->position()).normalized();
  EXPECT_GT(Vec3::Dot(pivot->forward(), towardBody), 0.9999f) << "the camera looks at the body";
  ASSERT_TRUE(camera->lastLookTransform().has_value());
  // Copied by value, so the last check can tell whether living on for half a second changed the
  // stored point.
  const Vec3 watched = *camera->lastLookTransform();

  player->dead = false;
  camera->Revive();
  EXPECT_EQ(pivot->localPosition(), camera->CameraStartPosition());
  EXPECT_EQ(pivot->localRotation(), camera->CameraStartRotation());
  EXPECT_EQ(camera->CameraStartPosition(), kStart);
  EXPECT_NEAR(engine::Quat::Angle(pivot->localRotation(), placedRotation), 0.0f, 1e-3f);
  world.RunFor(0.5f);
  EXPECT_EQ(*camera->lastLookTransform(), watched) << "kept for the next death";
}

TEST_F(CameraControllerTest, DamageShakesTheCamera) {
  const engine::Node& shaken = camera->cameraShaker()->target();
  const Vec3 rest = shaken.localPosition();
  world.Step();  // the camera finds the player it follows
  player->damage.Invoke(25);
  // No step runs between the event and this check, so the handler itself must displace the node.
  // Local position leaves out any movement of the rig.
  EXPECT_GT((shaken.localPosition() - rest).magnitude(), 0.0f);
  world.RunFor(1.0f);
  EXPECT_NEAR((shaken.localPosition() - rest).magnitude(), 0.0f, 1e-4f) << "and it settles back";
}

}  // namespace
