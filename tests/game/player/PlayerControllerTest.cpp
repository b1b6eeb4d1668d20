// The player's taps and hook on real physics, real input and a real UI: which
// presses are taps, what a throw catches, the hop before a hook from the ground,
// the rope and the anchor, taps on buttons, keyboard mode and the level start.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/KeyNames.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/HookableTitan.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementController.h"
#include "game/presentation/CameraController.h"
#include "tests/support/PlayWorld.h"
#include "tests/support/WavFile.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using State = PlayerController::State;

// One step is 0.01 s, so the frame counts in these tests read as hundredths of a second: 19 held
// frames are 0.19 s and Step(30) is 0.3 s. Changing it shifts the time limits that the tests
// probe.
constexpr float kDt = 0.01f;

std::string V(const Vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// Returns the JSON of one scene object, without a trailing comma. The position is the centre of
// the box: a wall at z 15 with depth 1 has its near face at 14.5, which is the point most throws
// aim at. Without the Hookable tag the box still blocks and carries bodies, but a throw does not
// catch on it.
std::string Box(const std::string& name, const Vec3& position, const Vec3& size, bool hookable = true) {
  return R"({"name": ")" + name + R"(", "layer": "Solid", )" + (hookable ? R"("tag": "Hookable", )" : "") +
         R"("position": )" + V(position) + R"(, "components": [{"type": "BoxCollider", "size": )" + V(size) + "}]}";
}

// The camera stands still at (3, 3, 0) looking along +z, beside the player's path,
// so no tap ray passes through the player.
const Vec3 kCameraSpot{3, 3, 0};

// A Titan as far as the hook sees one.
class TestTitan : public engine::Component, public HookableTitan {
 public:
  // The node itself is the body, so turning the Titan's object is enough to change which way the
  // hook sees it facing.
  const engine::Node& body() const override { return node(); }
  // Dereferences the lookup without a check, so a scene using this Titan must give it a direct
  // child called LookAtDeath.
  engine::Node& LookAtDeath() override { return *node().Find("LookAtDeath"); }
  engine::Node& PlayerReference() override { return node(); }
  engine::Node& killCamPole() override { return node(); }
  bool IsDead() const override { return false; }
  void HitBegin() override {}
  void GetHit(engine::Animator&) override {}
};

// The constructor only registers templates. The player, its camera and the hook counter exist once
// Load has booted a scene, so each test calls Load before it steps, taps or projects a point. A
// test may call it again to start over with a fresh player.
class PlayerControllerTest : public ::testing::Test {
 protected:
  // HookLineEnd lies 0.3 behind the anchor's forward, on the thrower's side of the wall. Dust
  // plays one short burst and then destroys itself, which lets the tests take the presence of an
  // object named Dust as the sign of a recent landing.
  PlayerControllerTest() {
    world.Template("Anchor", R"({"name": "Anchor", "children": [{"name": "HookLineEnd", "position": [0, 0, -0.3]}]})");
    world.Template("Dust", R"({"name": "Dust", "components": [{"type": "ParticleSystem", "loop": false, "duration": 0.3,
      "bursts": [{"time": 0, "count": 5}], "startLifetime": 0.3, "stopAction": "Destroy"}]})");
  }

  // The player on a floor among `level` objects; `playerFields` are extra fields
  // of its PlayerController.
  PlayerController& Load(const std::vector<std::string>& level, const std::string& playerFields = "") {
    // Each level object is followed by a comma because the floor always comes after them in the
    // list. An empty level therefore still gives valid JSON.
    std::string objects;
    for (const auto& o : level) objects += o + ",\n";
    // Content files are read once: every load writes a scene of its own.
    const std::string scene = "Level" + std::to_string(loads_++);
    // The floor is 1 thick and centred at y -0.5, so its top is at 0. The player's capsule is 2
    // high and starts at 1.08, leaving it 0.08 above the floor to settle. Extra player fields are
    // pasted straight after the "run" value, so that text has to begin with a comma.
    world.Scene(scene, R"({"objects": [)" + objects + Box("Floor", {0, -0.5f, 0}, {60, 1, 60}, false) + R"(,
      {"name": "CameraSpot", "position": )" +
                           V(kCameraSpot) + R"(},
      {"name": "Rig", "position": )" +
                           V(kCameraSpot) + R"(, "components": [
         {"type": "CameraController", "target": "CameraSpot", "cam": "Rig/Camera"}],
       "children": [{"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 60}]}]},
      {"name": "Player", "layer": "Player", "position": [0, 1.08, 0],
       "components": [
         {"type": "CharacterController", "height": 2, "radius": 0.5},
         {"type": "PlayerMovementController",
          "walkForce": {"speed": 5, "speedLimit": 5, "attack": 0.02, "sustain": 0.1},
          "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1},
          "HookSpeedByDistance": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 1}]}},
         {"type": "PlayerController", "cameraController": "Rig", "hookWallTemplate": "Anchor",
          "HookLine": "Player/Rope", "hookLineRoot": "Player/Hand", "hookTip": "Player/Hand/Tip",
          "vfxSpeed": "Player/SpeedLines", "vfxImpact": "Dust",
          "cameraZoomOutCurve": {"keys": [{"time": 0, "value": 0, "mode": "linear"},
                                          {"time": 1, "value": 1, "mode": "linear"}]},
          "inputActive": true, "run": false)" +
                           playerFields + R"(}],
       "children": [
         {"name": "Hand", "position": [-0.5, 0.2, 0.3], "children": [{"name": "Tip"}]},
         {"name": "Rope", "active": false, "components": [{"type": "LineRenderer", "useWorldSpace": false}]},
         {"name": "SpeedLines", "active": false}]}
    ]})");
    // The same engine boots every scene a test loads, so the player pointer, the counter and the
    // subscription below are renewed each time. A pointer kept from an earlier load belongs to the
    // previous scene.
    world.engine().Boot(scene);
    player = world.engine().FindFirstObjectOfType<PlayerController>();
    EXPECT_NE(player, nullptr);
    hookBegins = 0;
    // Counts hooks that really begin, apart from throws that are merely accepted: a throw from the
    // ground is accepted at the tap but raises this only after the hop.
    player->movementController()->onHookBegin.Subscribe([this](engine::Node&, Vec3) { ++hookBegins; });
    // A tenth of a second lets the capsule drop the last 0.08 units, so that the first throw of a
    // test starts from the ground and goes through the hop.
    Step(10);  // settle on the floor
    return *player;
  }

  void Step(int frames = 1) { world.Step(frames, kDt); }
  engine::Camera& Cam() { return *player->cameraController()->cam(); }
  // Projects with the camera as it stands now, so it is called after Load. The depth in z is
  // dropped because a pointer event needs only the pixel position.
  Vec2 ScreenPointOf(const Vec3& world) {
    const Vec3 s = Cam().WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Presses at `at`, holds for `holdFrames` frames, releases at `at` + `moved`,
  // and runs the frame of the release.
  void Tap(Vec2 at, int holdFrames = 0, Vec2 moved = {}) {
    // With no held frames both events are queued before any frame runs, and the input spreads them
    // over two frames, hence the two steps at the end. Otherwise the first held frame takes the
    // press. With 19 held frames the press falls on frame 1 and the release on frame 20, which is
    // 0.19 s apart.
    play.PushPointer(engine::InputEventKind::PointerDown, at);
    for (int i = 0; i < holdFrames; ++i) Step();
    play.PushPointer(engine::InputEventKind::PointerUp, {at.x + moved.x, at.y + moved.y});
    Step(holdFrames == 0 ? 2 : 1);
  }
  // Dereferences the result at once, so the name must belong to an active object. Code that
  // expects an object to be absent asks the engine for the pointer instead.
  engine::SceneObject& Object(const std::string& name) { return *world.engine().FindObject(name); }
  PlayerMovementController& Mover() { return *player->movementController(); }

  testing_support::PlayWorld play;
  // A reference into play, so it has to be declared after it: members are initialised in order of
  // declaration.
  testing_support::TestWorld& world = play.world;
  PlayerController* player = nullptr;
  int hookBegins = 0;

 private:
  // Numbers the scenes Level0, Level1 and so on within one test.
  int loads_ = 0;
};

// Brackets both limits of a tap from either side: the time between 0.19 and 0.21 s, the movement
// between 14 and 15 px. The slanted case moves 9 and 12 px, and the root of 81 + 144 is 15, so it
// fails only if the distance is measured along the straight line rather than per axis.
TEST_F(PlayerControllerTest, OnlyShortStillPressesThrowTheHook) {
  struct Case {
    const char* what;
    int holdFrames;
    Vec2 moved;
    bool throws;
  };
  // At 0.01 s a frame. The input delivers a press and a release that came within
  // one frame on two frames in a row: that is still a tap.
  const Case cases[] = {
      {"pressed and released within one frame", 0, {}, true},
      {"held 0.19 s", 19, {}, true},
      {"held 0.21 s", 21, {}, false},
      {"moved 14 px", 1, {14, 0}, true},
      {"moved 15 px", 1, {0, -15}, false},
      {"moved 15 px on a slant", 1, {9, 12}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load({Box("Wall", {3, 3, 15}, {10, 10, 1})});
    Tap(ScreenPointOf({3, 3, 14.5f}), c.holdFrames, c.moved);
    // Read right after the frame of the release, while the hop still runs. An accepted throw shows
    // as Jumping here, before any hook has begun.
    EXPECT_EQ(player->CurrentState() == State::Jumping, c.throws);
    // Long enough for the hop to end, so the count below tells whether a hook followed and also
    // that it began just once.
    Step(30);
    EXPECT_EQ(hookBegins, c.throws ? 1 : 0);
  }
}

// Both walls can be hooked and do not overlap in height: Near spans y 1 to 5 and High spans 7 to
// 11. The height of the hook target at the end therefore tells which of the two taps was obeyed.
TEST_F(PlayerControllerTest, AThrowFromTheGroundHopsAndHooksAfterTheHopIgnoringTapsMeanwhile) {
  Load({Box("Near", {3, 3, 15}, {4, 4, 1}), Box("High", {3, 9, 15}, {4, 4, 1})});
  // The hop belongs to throws from the ground. If the player had not settled, the rest of the test
  // would measure something else.
  ASSERT_TRUE(Mover().grounded());
  Tap(ScreenPointOf({3, 3, 14.5f}));
  ASSERT_EQ(player->CurrentState(), State::Jumping);
  EXPECT_FALSE(player->hooking());

  // The hop leaves the ground at 1 unit per second, and leaving it adds 7.
  float topSpeed = 0;
  // Keeps the peak instead of one sample, because the frame on which the player leaves the ground
  // is not fixed and gravity lowers the speed afterwards.
  for (int i = 0; i < 8; ++i) {
    Step();
    topSpeed = std::max(topSpeed, Mover().nonMovementSpeed().y);
  }
  // The sum is 1 + 7 = 8. The lower bound leaves room for gravity within a frame, and the upper
  // bound would catch the 7 being added twice.
  EXPECT_GT(topSpeed, 7.5f);
  EXPECT_LT(topSpeed, 8.1f);

  Tap(ScreenPointOf({3, 9, 14.5f}));  // during the hop: ignored
  Step(6);                            // 0.17 s after the first tap
  EXPECT_FALSE(player->hooking());
  EXPECT_EQ(player->CurrentState(), State::Jumping);
  // Five more frames reach 0.22 s after the first tap, so the end of the hop is pinned between
  // 0.17 and 0.22 s.
  Step(5);
  EXPECT_TRUE(player->hooking());
  EXPECT_EQ(player->CurrentState(), State::Moving);
  EXPECT_EQ(hookBegins, 1);
  EXPECT_NEAR(Mover().HookTarget()->position().y, 3, 0.5f) << "the first wall, not the one tapped during the hop";
}

TEST_F(PlayerControllerTest, TheRopeAndTheSpeedLinesShowWhileHookingAndDustRisesOnLanding) {
  Load({Box("Wall", {3, 3, 15}, {10, 10, 1})});
  // Found through the player: lookups by name skip inactive objects.
  engine::SceneObject& rope = player->node().Find("Rope")->sceneObject();
  engine::SceneObject& tip = player->node().Find("Hand/Tip")->sceneObject();
  engine::SceneObject& speedLines = player->node().Find("SpeedLines")->sceneObject();
  EXPECT_FALSE(rope.activeSelf());
  EXPECT_FALSE(speedLines.activeSelf());
  EXPECT_TRUE(tip.activeSelf());
  Tap(ScreenPointOf({3, 2, 14.5f}));
  // Just past the hop, with the flight barely begun, so the player is still far from the wall when
  // the rope and the anchor are examined.
  Step(22);
  ASSERT_TRUE(player->hooking());
  EXPECT_TRUE(rope.activeSelf());
  EXPECT_FALSE(tip.activeSelf()) << "the hook is out of the hand";
  EXPECT_TRUE(speedLines.activeSelf());

  engine::SceneObject* anchor = player->hookWallInstance();
  ASSERT_NE(anchor, nullptr);
  // The anchor sits on the hook point with its forward into the wall.
  EXPECT_NEAR(Vec3::Distance(anchor->node().position(), {3, 2, 14.5f}), 0, 0.05f);
  // The player throws from the -z side, so pointing into the wall means pointing along +z.
  EXPECT_NEAR(Vec3::Dot(anchor->node().forward(), Vec3::forward()), 1, 1e-3f);
  const auto& line = *rope.GetComponent<engine::LineRenderer>();
  ASSERT_EQ(line.positionCount(), 2);
  const engine::Node& body = player->node();
  // The line keeps its points in local space. The Rope object sits on the player without any
  // offset, so the player's own transform turns them into world positions. Point 0 is the hand and
  // point 1 is the near end of the anchor.
  EXPECT_NEAR(Vec3::Distance(body.TransformPoint(line.GetPosition(0)), Object("Hand").node().position()), 0, 1e-3f);
  EXPECT_NEAR(Vec3::Distance(body.TransformPoint(line.GetPosition(1)), anchor->node().Find("HookLineEnd")->position()),
              0, 1e-3f);

  // The flight ends on the wall: rope and anchor go.
  for (int i = 0; i < 300 && player->hooking(); ++i) Step();
  ASSERT_FALSE(player->hooking());
  // One more frame lets the player react to the end of the hook before its visuals are checked.
  Step();
  EXPECT_FALSE(rope.activeSelf());
  EXPECT_TRUE(tip.activeSelf());
  EXPECT_FALSE(speedLines.activeSelf());
  EXPECT_EQ(player->hookWallInstance(), nullptr);

  // Back on the floor: dust one unit below the player, following it a moment, gone once played.
  ASSERT_EQ(world.engine().FindObject("Dust"), nullptr);
  // The player lets go of the wall in the air and has to fall back first. The limit of 3 s keeps
  // the loop finite if no dust appears, and the assertion after it then fails.
  for (int i = 0; i < 300 && !world.engine().FindObject("Dust"); ++i) Step();
  engine::SceneObject* dust = world.engine().FindObject("Dust");
  ASSERT_NE(dust, nullptr);
  // The player may still be moving after it lands. Comparing a few frames later, against its
  // position at that time, tells dust that follows from dust that was left at the landing point.
  Step(5);
  EXPECT_NEAR(Vec3::Distance(dust->node().position(), player->position() + Vec3::down()), 0, 1e-3f);
  Step(100);  // its burst has lived its 0.3 s
  EXPECT_EQ(world.engine().FindObject("Dust"), nullptr);
}

TEST_F(PlayerControllerTest, EachThrowShowsTheOneAnchorAgainAtItsPointFacingIntoItsSurface) {
  // Side is 1 wide and centred at x 8.5, so the face towards the player is at x 8. Its forward
  // direction differs from the wall's by 90 degrees, so an anchor that kept its first rotation
  // would be noticed.
  Load({Box("Wall", {3, 3, 15}, {10, 10, 1}), Box("Side", {8.5f, 3, 8}, {1, 10, 12})});
  auto throwAt = [&](const Vec3& point) {
    Tap(ScreenPointOf(point));
    // Waits for the hook itself instead of a fixed number of frames, so the same helper serves
    // both throws. A throw that catches nothing runs out after 60 frames and is reported by the
    // assertion that follows the call.
    for (int i = 0; i < 60 && !player->hooking(); ++i) Step();
  };
  throwAt({3, 2, 14.5f});
  ASSERT_TRUE(player->hooking());
  // Held as a Ref so that it can be asked after the first flight whether the object still exists.
  // A plain pointer could not tell a surviving anchor from a new one made at the same address.
  const engine::Ref<engine::SceneObject> first(player->hookWallInstance());
  ASSERT_TRUE(first);
  for (int i = 0; i < 300 && player->hooking(); ++i) Step();
  Step(30);

  throwAt({8, 2, 8});
  ASSERT_TRUE(player->hooking());
  ASSERT_TRUE(first) << "shown again, not made anew";
  engine::SceneObject* anchor = player->hookWallInstance();
  EXPECT_EQ(anchor, first.get());
  EXPECT_NEAR(Vec3::Distance(anchor->node().position(), {8, 2, 8}), 0, 0.05f);
  // The hook goes in from the left, so into this wall is along +x.
  EXPECT_NEAR(Vec3::Dot(anchor->node().forward(), Vec3::right()), 1, 1e-3f) << "into the side wall";
}

TEST_F(PlayerControllerTest, TheThrowTheRopeAndTheLandingEachSound) {
  // The module and the sound file are both put in place before Load boots the scene, because the
  // audio sources there name the clip.
  world.engine().AddModule(std::make_unique<engine::AudioModule>());  // silent: no device
  world.WriteFile("sounds/beep.wav", testing_support::ConstantWav(0.2f, 8000));
  Load({Box("Wall", {3, 3, 15}, {10, 10, 1}),
        R"({"name": "Sounds", "children": [
          {"name": "Throw", "components": [{"type": "AudioSource", "clip": "beep"}]},
          {"name": "Rope", "components": [{"type": "AudioSource", "clip": "beep"}]},
          {"name": "Landing", "components": [{"type": "AudioSource", "clip": "beep"}]}]})"},
       R"(, "sfxHookThrow": "Sounds/Throw", "sfxRope": "Sounds/Rope", "sfxLanding": "Sounds/Landing")");
  // Looks the source up on each call, so it reports the state at that moment. The clip is short,
  // which is why every check follows directly on the event that should start it.
  auto playing = [&](const char* name) {
    return world.engine().FindObject(name)->GetComponent<engine::AudioSource>()->isPlaying();
  };
  Tap(ScreenPointOf({3, 2, 14.5f}));
  EXPECT_TRUE(playing("Throw"));
  EXPECT_FALSE(playing("Rope"));  // the hook leaves the hand after the hop
  // Stops on the very frame the hook begins, so the rope's sound is asked for before it can run
  // out.
  for (int i = 0; i < 60 && hookBegins == 0; ++i) Step();
  EXPECT_TRUE(playing("Rope"));
  EXPECT_FALSE(playing("Landing"));
  for (int i = 0; i < 300 && player->hooking(); ++i) Step();
  for (int i = 0; i < 100 && world.engine().FindObject("Dust"); ++i) Step();  // the settling's own landing
  // The loop before this one let older dust vanish, so the dust found here comes from the landing
  // after the flight, and the landing sound is checked on the frame it appears.
  for (int i = 0; i < 300 && !world.engine().FindObject("Dust"); ++i) Step();
  ASSERT_NE(world.engine().FindObject("Dust"), nullptr);
  EXPECT_TRUE(playing("Landing"));
}

// Which hits survive when there are more than the buffer holds is not assumed. The test makes the
// same cast itself, reads off which plates were collected, and then tags one plate from each
// group.
TEST_F(PlayerControllerTest, OnlyTheTwentyCollectedHitsOfTheRayCount) {
  // 25 thin plates across the ray, none hookable yet.
  std::vector<std::string> level;
  // The plates stand at z 5 to 29, one unit apart and 0.2 thick, so the ray meets each of them
  // separately.
  for (int i = 0; i < 25; ++i) level.push_back(Box("Plate" + std::to_string(i), {3, 3, 5.0f + i}, {2, 2, 0.2f}, false));
  Load(level);
  // The centre of the screen, and the same pixel that is tapped below. The camera stands still, so
  // this ray matches the one made for the tap.
  const engine::ScreenRay ray = Cam().ScreenPointToRay({540, 960, 0});
  std::array<engine::RaycastHit, PlayerController::kHookHits> collected{};
  const int n = engine::Physics::RaycastAll(ray.origin, ray.direction, collected);
  ASSERT_EQ(n, PlayerController::kHookHits);
  const auto wasCollected = [&](const std::string& name) {
    // The node is checked first, because a hit need not carry one.
    return std::any_of(collected.begin(), collected.end(),
                       [&](const engine::RaycastHit& h) { return h.node && h.node->sceneObject().name() == name; });
  };
  std::string dropped, kept;
  for (int i = 0; i < 25; ++i) {
    const std::string name = "Plate" + std::to_string(i);
    (wasCollected(name) ? kept : dropped) = name;
  }
  // With 25 plates and room for 20 hits, five are left out. The loop keeps the last name of each
  // group, which is enough for one trial of each kind.
  ASSERT_FALSE(dropped.empty());

  // A hookable plate the ray met beyond the twentieth hit catches nothing...
  Object(dropped).tag(PlayerController::kHookableTag);
  Tap({540, 960});
  // No catch means no throw: the player does not even hop.
  EXPECT_EQ(player->CurrentState(), State::Moving);
  Step(30);
  EXPECT_EQ(hookBegins, 0);
  // ...one among the twenty does.
  Object(dropped).tag("Untagged");
  Object(kept).tag(PlayerController::kHookableTag);
  Tap({540, 960});
  Step(30);
  EXPECT_EQ(hookBegins, 1);
}

TEST_F(PlayerControllerTest, ATapOnAButtonIsTheButtons) {
  Load({Box("Wall", {3, 3, 15}, {10, 10, 1})});
  auto& canvas = world.engine().CreateObject("Canvas").AddComponent<engine::Canvas>();
  engine::SceneObject& buttonObject = world.engine().CreateObject("Pause");
  buttonObject.node().SetParent(&canvas.node(), false);
  auto& rect = buttonObject.AddComponent<engine::RectTransform>();
  // Spans 150 units to each side of the centre. With one unit to a pixel it covers y 810 to 1110,
  // so the later tap at 1300 is clear of it.
  rect.sizeDelta({300, 300});  // centred on the screen
  buttonObject.AddComponent<engine::Image>();
  int clicks = 0;
  buttonObject.AddComponent<engine::Button>().onClick.Subscribe([&clicks] { ++clicks; });
  Step();

  // The wall lies behind the button at this pixel, so the unchanged state shows that the button
  // took the tap and not that there was nothing to hook.
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(player->CurrentState(), State::Moving);
  Step(30);
  EXPECT_EQ(hookBegins, 0);
  // Beside the button the same wall catches the hook.
  Tap({540, 1300});
  Step(30);
  EXPECT_EQ(hookBegins, 1);
}

// The tap aims at the near face of the weak spot, at z 11. At yaw 0 the Titan looks along +z, away
// from the player, and the hook goes to its LookAtDeath point. At yaw 180 the weak spot is passed
// over and the hook lands on the wall behind, whose face is at 20 - 0.5 = 19.5. At yaw 90 the
// Titan looks along +x and stands 3 to the right, so the player is still slightly behind its side.
TEST_F(PlayerControllerTest, AWeakSpotCatchesTheHookOnlyFromBehindTheTitan) {
  struct Case {
    const char* what;
    float titanYaw;  // the player stands at the origin, toward -z of the Titan
    bool hooksTheKillPoint;
  };
  const Case cases[] = {{"facing the player", 180, false}, {"turned away", 0, true}, {"side on", 90, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load({R"({"name": "Titan", "position": [3, 0, 12], "rotation": [0, )" + std::to_string(c.titanYaw) +
              R"(, 0], "children": [
            {"name": "Hurtbox", "tag": "Hookable", "layer": "Hurtbox", "position": [0, 3, 0],
             "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
            {"name": "LookAtDeath", "position": [0, 4, 0]}]})",
          Box("WallBehind", {3, 3, 20}, {10, 10, 1})});
    engine::SceneObject& titanObject = Object("Titan");
    // Added after the scene has booted and before the tap, since the throw has to find a Titan
    // above the weak spot.
    titanObject.AddComponent<TestTitan>();
    Tap(ScreenPointOf({3, 3, 11}));
    Step(30);
    ASSERT_EQ(hookBegins, 1);
    const engine::Node& hookPoint = *Mover().HookTarget();
    if (c.hooksTheKillPoint) {
      // The target is the kill point at height 4, not the spot at height 3 where the ray struck.
      EXPECT_NEAR(Vec3::Distance(hookPoint.position(), Object("LookAtDeath").node().position()), 0, 1e-3f);
      EXPECT_NEAR(Vec3::Dot(player->hookWallInstance()->node().forward(), titanObject.node().forward()), 1, 1e-3f);
    } else {
      EXPECT_NEAR(hookPoint.position().z, 19.5f, 1e-2f) << "the wall behind the weak spot";
    }
  }
}

TEST_F(PlayerControllerTest, StartLevelASecondTimeDoesNothing) {
  Load({});
  CameraController& camera = *player->cameraController();
  // Puts the player into its waiting state, so that the changes made by StartLevel can be seen
  // against it.
  player->WaitForStartLevel();
  EXPECT_FALSE(player->run());
  EXPECT_FALSE(player->inputActive());
  EXPECT_FALSE(camera.checkOcclusionActive());
  EXPECT_FLOAT_EQ(camera.zoom(), PlayerController::kIdleZoom);

  player->StartLevel();
  EXPECT_TRUE(player->run());
  EXPECT_TRUE(player->inputActive());
  EXPECT_EQ(camera.target(), &player->node());
  world.RunFor(0.5f, kDt);
  // Takes the camera off the player on purpose. If the second StartLevel did its work again, the
  // target would jump back to the player.
  camera.SetPositionTarget(&Object("CameraSpot").node(), 0.4f);
  player->StartLevel();
  EXPECT_EQ(camera.target(), &Object("CameraSpot").node());
  // The first zoom ends 1 s after it began; a second one would still be going.
  world.RunFor(0.6f, kDt);
  // By now 1.1 s have passed since the first start and 0.6 s since the second call, so the zoom
  // has reached exactly 0 only if it was not begun anew.
  EXPECT_FLOAT_EQ(camera.zoom(), 0);
  EXPECT_TRUE(camera.checkOcclusionActive());
}

TEST_F(PlayerControllerTest, SetTransformMovesWhatThePlayerHangsUnderAndAimsTheCameraAlongIt) {
  Load({});
  engine::SceneObject& root = world.engine().CreateObject("PlayerRoot");
  // Keeps the world position while hanging the player under the new root. The local position noted
  // next is the one that must survive the move.
  player->node().SetParent(&root.node(), true);
  const Vec3 local = player->node().localPosition();
  engine::SceneObject& start = world.engine().CreateObject("Start");
  start.node().position({5, 0, 8});
  start.node().rotation(engine::Quat::Euler(0, 90, 0));

  player->SetTransform(start.node());
  EXPECT_NEAR(Vec3::Distance(root.node().position(), {5, 0, 8}), 0, 1e-4f);
  EXPECT_NEAR(Vec3::Distance(player->node().localPosition(), local), 0, 1e-4f) << "the player keeps its place under it";
  // The start node is turned by 90 degrees, and the camera's final yaw has to take that over.
  EXPECT_NEAR(player->cameraController()->finalRotation().y, 90, 1e-2f);
}

TEST_F(PlayerControllerTest, KeyboardModeWalksAndFacesAlongTheArrowKeys) {
  Load({}, R"(, "pcControls": true)");
  // Set to true first, so that the false read after 20 frames must come from keyboard mode itself
  // and not from the scene, where it was false already.
  player->run(true);
  Step(20);
  EXPECT_FALSE(player->run()) << "no key held";
  const Vec3 start = player->position();
  engine::InputEvent right;
  right.kind = engine::InputEventKind::KeyDown;
  right.key = engine::KeyNames::Find("right");
  // No key-up follows, so the key counts as held for the whole second that is stepped next.
  play.input->Push(right);
  Step(100);
  EXPECT_TRUE(player->run());
  const Vec3 moved = player->position() - start;
  // The walk speed is set to 5, so one second could give up to about 5 units. The bound of 2
  // leaves room for the start-up.
  EXPECT_GT(moved.x, 2);
  EXPECT_NEAR(moved.z, 0, 0.05f);
  EXPECT_GT(Vec3::Dot(player->node().forward(), Vec3::right()), 0.99f);
}

}  // namespace
