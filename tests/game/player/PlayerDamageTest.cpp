// Blows to the player and the player's strike, on real physics: a Titan's fist is a
// kinematic body with a Hitbox that touches the player's "Hurtbox" trigger, the
// player's sword is a trigger with a Hitbox that touches a Titan's "Hurtbox". The
// player carries a small animated ragdoll (hips and spine, joined) and two meshes
// that blink.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/player/Hitbox.h"
#include "game/player/HookableTitan.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementController.h"
#include "tests/support/PlayWorld.h"

namespace {

using engine::Vec3;
using State = PlayerController::State;

// Step counts are hundredths of a second here too. The blink test is the exception: it steps the
// world with frame lengths of its own.
constexpr float kDt = 0.01f;
// A quarter of full health, so the fourth blow is the fatal one.
constexpr int kBlowDamage = 25;

// A Titan as far as blows and strikes see one.
class TestTitan : public engine::Component, public HookableTitan {
 public:
  // Tests turn the Titan's object, and because the node is also the body, that alone decides which
  // side a strike comes from.
  const engine::Node& body() const override { return node(); }
  engine::Node& LookAtDeath() override { return node(); }
  engine::Node& PlayerReference() override { return node(); }
  engine::Node& killCamPole() override { return node(); }
  bool IsDead() const override { return dead; }
  void HitBegin() override { ++hitBegins; }
  void GetHit(engine::Animator&) override {}
  // Set directly by the tests to pass off the Titan as dead, with no death sequence behind it.
  bool dead = false;
  // Counts the strikes that were accepted. A strike on a Titan that is not killed leaves it at 0.
  int hitBegins = 0;
};

// Fist and Giant are parked far from the player and brought in by the tests. The Animator has a
// single state whose clip holds the hips at height 1 and the spine turned by 20 degrees. That pose
// is what the revive test compares the bones with, so both numbers have to change together. The
// bones start kinematic, driven by the animation until the player dies.
constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "layer": "Solid", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"name": "CameraSpot", "position": [3, 3, -6]},
  {"name": "Rig", "position": [3, 3, -6], "components": [
     {"type": "CameraController", "target": "CameraSpot", "cam": "Rig/Camera"}],
   "children": [{"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 60}]}]},
  {"name": "Player", "layer": "Player", "position": [0, 1.08, 0],
   "components": [
     {"type": "CharacterController", "height": 2, "radius": 0.5},
     {"type": "PlayerMovementController",
      "walkForce": {"speed": 5, "speedLimit": 5, "attack": 0.02, "sustain": 0.1},
      "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1},
      "HookSpeedByDistance": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 1}]}},
     {"type": "PlayerController", "cameraController": "Rig", "run": false, "Hitbox": "Player/Sword",
      "ragdollBones": ["Player/Render/Hips", "Player/Render/Hips/Spine"],
      "characterColliders": ["Player/Hurtbox", "Player/Sword"],
      "characterMeshes": ["Player/Render/Body", "Player/Render/Hips/Spine/Head"]}],
   "children": [
     {"name": "Hurtbox", "components": [{"type": "CapsuleCollider", "isTrigger": true, "radius": 0.5, "height": 2}]},
     {"name": "Sword", "position": [0, 0, 0.8], "components": [
       {"type": "SphereCollider", "isTrigger": true, "radius": 0.3}, {"type": "Hitbox"}]},
     {"name": "Render", "position": [0, -1.08, 0], "components": [
       {"type": "Animator", "controller": {
         "parameters": [{"name": "GetHit", "type": "Trigger"}, {"name": "Air", "type": "Trigger"},
                        {"name": "Hook", "type": "Trigger"}, {"name": "Die", "type": "Trigger"},
                        {"name": "Attack", "type": "Trigger"}, {"name": "AirDirection", "type": "Float"}],
         "states": [{"name": "Pose", "clip": {"length": 1, "curves": [
         {"property": "Hips:Node.localPosition", "keys": [{"time": 0, "value": [0, 1, 0]}]},
         {"property": "Hips:Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]},
         {"property": "Hips/Spine:Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 20]}]}]}}]}}],
      "children": [
       {"name": "Body"},
       {"name": "Hips", "position": [0, 1, 0], "components": [
         {"type": "RigidBody", "isKinematic": true, "mass": 4},
         {"type": "CapsuleCollider", "radius": 0.15, "height": 0.4, "direction": 0}],
        "children": [
         {"name": "Spine", "position": [0, 0.15, 0], "components": [
           {"type": "RigidBody", "isKinematic": true, "mass": 3},
           {"type": "CapsuleCollider", "radius": 0.12, "height": 0.6, "center": [0, 0.3, 0]},
           {"type": "Joint", "kind": "ConeTwist", "connectedBody": "Player/Render/Hips", "axis": [0, 1, 0],
            "swing1": 40, "swing2": 40, "twist": 20}],
          "children": [{"name": "Head", "position": [0, 0.7, 0]}]}]}]}]},
  {"name": "Brute", "position": [20, 0, 20], "children": [
    {"name": "Fist", "components": [
      {"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.3},
      {"type": "Hitbox", "IsActive": true}]}]},
  {"name": "Giant", "position": [-20, 0, -20], "children": [
    {"name": "Hurtbox", "layer": "Hurtbox", "components": [
      {"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.4}]}]}
]})";

class PlayerDamageTest : public ::testing::Test {
 protected:
  // Builds the whole world for each test. The Titans are added once the scene has booted, and the
  // fist is then wired to the player by hand, because no real Titan is there to pass its touches
  // on. Every blow in these tests reaches the player through that callback.
  PlayerDamageTest() {
    world.Scene("Damage", kScene);
    world.engine().Boot("Damage");
    player = world.engine().FindFirstObjectOfType<PlayerController>();
    brute = &Object("Brute").AddComponent<TestTitan>();
    giant = &Object("Giant").AddComponent<TestTitan>();
    fist = Object("Fist").GetComponent<Hitbox>();
    // What a Titan does with its hitboxes' touches.
    fist->OnHitHurtbox(
        [this](const engine::Collision& col, engine::Node& who) { player->GetHit(col, brute, who, kBlowDamage); });
    // Records each amount and not just a count, so a test can check the values, the number of
    // blows, or that there were none.
    player->onRecieveDamage.Subscribe([this](int damage) { damages.push_back(damage); });
    player->onDeath.Subscribe([this] { ++deaths; });
    Step(10);  // settle on the floor
  }

  void Step(int frames = 1) { world.Step(frames, kDt); }
  engine::SceneObject& Object(const std::string& name) { return *world.engine().FindObject(name); }
  // Goes through the player's node by path. This also avoids a mix-up of names, since both the
  // player and Giant have a child called Hurtbox.
  engine::SceneObject& PlayerPart(const std::string& path) { return player->node().Find(path)->sceneObject(); }
  engine::RigidBody& Bone(const std::string& path) { return *PlayerPart(path).GetComponent<engine::RigidBody>(); }

  // The fist comes at the player from `side` (a horizontal direction), touches its
  // hurtbox for two frames, and goes away again.
  void Blow(const Vec3& side = Vec3(0, 0, 1)) {
    // The whole blow takes three frames, two touching and one withdrawn. Tests count on this: a
    // blow followed by Step(57) is 60 frames, or 0.6 s.
    engine::Node& f = Object("Fist").node();
    // It keeps up with a player that still flies from the blow before.
    for (int i = 0; i < 2; ++i) {
      // The radii of the fist and the hurtbox add up to 0.3 + 0.5 = 0.8, so at a distance of 0.4
      // they overlap well. The side is normalised, which keeps a diagonal blow at the same
      // distance.
      f.position(player->node().position() + side.normalized() * 0.4f);
      Step();
    }
    // Back out of reach, so that the next blow makes a new touch instead of continuing this one.
    f.position({20, 1, 20});
    Step(1);
  }

  testing_support::PlayWorld play;
  testing_support::TestWorld& world = play.world;
  PlayerController* player = nullptr;
  TestTitan* brute = nullptr;
  TestTitan* giant = nullptr;
  Hitbox* fist = nullptr;
  std::vector<int> damages;
  int deaths = 0;
};

TEST_F(PlayerDamageTest, FourBlowsAtFullHealthKnockThePlayerOutAndOnDeathFiresOnceWhenTheRagdollIsOn) {
  ASSERT_EQ(player->Health(), 100);
  // 100 health falls by 25 a blow. The loop covers the three blows that are survived, and the
  // fourth is dealt separately because the player does not come back from it.
  for (float expected : {75.0f, 50.0f, 25.0f}) {
    SCOPED_TRACE(expected);
    Blow();
    EXPECT_EQ(player->Health(), expected);
    EXPECT_EQ(player->CurrentState(), State::GetHit);
    Step(57);  // 0.6 s after the blow: back in play, still blinking
    EXPECT_EQ(player->CurrentState(), State::Moving);
  }
  Vec3 pushAtDeath;
  // Reads the velocity inside the event, when the bones have just been let go. A few frames later
  // gravity and the floor would have changed it.
  player->onDeath.Subscribe([&] { pushAtDeath = Bone("Render/Hips").velocity(); });
  Blow();  // from +z
  EXPECT_EQ(player->Health(), 0);
  EXPECT_EQ(player->CurrentState(), State::Dead);
  // Four equal entries: the event reports the blow's full damage each time, and the last one
  // counts like the others.
  EXPECT_EQ(damages, std::vector<int>(4, kBlowDamage)) << "raised for the fatal blow too";
  EXPECT_EQ(deaths, 0) << "the player flies back before it goes limp";
  EXPECT_TRUE(Bone("Render/Hips").isKinematic());
  // The player stays animated while it flies back. These 0.4 s cover the flight and the switch to
  // the ragdoll.
  Step(40);
  EXPECT_EQ(deaths, 1);
  // The blow came from +z, so away from it is negative z. A horizontal direction of length 1 gives
  // a push of about -30, and -25 leaves some slack.
  EXPECT_LT(pushAtDeath.z, -25.0f) << "pushed away from the blow at 30 times its horizontal part";
  EXPECT_FALSE(Bone("Render/Hips").isKinematic());
  EXPECT_FALSE(Bone("Render/Hips/Spine").isKinematic());
  EXPECT_FALSE(player->playerAnimator()->enabled());
  EXPECT_FALSE(PlayerPart("Hurtbox").GetComponent<engine::Collider>()->enabled());
  EXPECT_TRUE(player->movementController()->dead());
  // A blow after death must neither raise the event again nor take health below zero, and the
  // second of stepping gives a late repeat time to show itself.
  Blow();
  Step(100);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(player->Health(), 0) << "the dead take no blows";
}

// Taken and logged are separate columns because they part ways: a blow during invulnerability is
// logged but costs nothing, while one refused for the player's state or for a dead Titan leaves no
// log line.
TEST_F(PlayerDamageTest, ABlowIsTakenOnlyWhileMovingOrJumpingFromALiveTitanAndNotWhileInvulnerable) {
  struct Case {
    const char* what;
    State state;
    bool invulnerable;
    bool titanDead;
    bool taken;
    bool logged;
  };
  const Case cases[] = {
      {"moving", State::Moving, false, false, true, true},
      {"jumping", State::Jumping, false, false, true, true},
      {"already hit", State::GetHit, false, false, false, false},
      {"dead", State::Dead, false, false, false, false},
      {"striking a Titan", State::Attack, false, false, false, false},
      {"from a dead Titan", State::Moving, false, true, false, false},
      {"invulnerable", State::Moving, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Health, state, protection and the Titan's life are all set anew, because one player serves
    // every case and the case before may have changed any of them.
    player->Health(100);
    player->CurrentState(c.state);
    player->invulnerable(c.invulnerable);
    brute->dead = c.titanDead;
    damages.clear();
    // Created for each case just before the blow, so a line logged in an earlier case cannot
    // satisfy the check below.
    engine::LogCapture log;
    Blow();
    EXPECT_EQ(player->Health(), c.taken ? 75 : 100);
    EXPECT_EQ(damages.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(log.Contains("Hit by Fist Fist (Hitbox) True"), c.logged);
    Step(60);  // the hit routine ends
  }
}

TEST_F(PlayerDamageTest, AnInactiveHitboxBouncesThePlayerOffAndCostsNothing) {
  fist->IsActive(false);
  engine::LogCapture log;
  const Vec3 before = player->node().position();
  // The fist comes from +x, so being bounced off shows as a move towards negative x.
  Blow(Vec3(1, 0, 0));
  Step(10);
  EXPECT_EQ(player->Health(), 100);
  EXPECT_TRUE(damages.empty());
  EXPECT_EQ(player->CurrentState(), State::Moving);
  EXPECT_TRUE(log.Contains("Hit by Fist Fist (Hitbox) False"));
  const Vec3 moved = player->node().position() - before;
  EXPECT_LT(moved.x, -0.3f) << "pushed away from the fist";
}

TEST_F(PlayerDamageTest, AKnockBackMovesThePlayerAwayFromTheBlow) {
  // The last side is a diagonal that is not of length 1. It tests that the push follows the blow's
  // direction and is not snapped to an axis.
  for (const Vec3& side : {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(1, 0, -1)}) {
    SCOPED_TRACE(testing::Message() << side.x << ", " << side.z);
    player->Health(100);
    const Vec3 before = player->node().position();
    Blow(side);
    // With the three frames of the blow this is 0.23 s. At 15 units per second that is over 3
    // units, well beyond the 2 demanded below.
    Step(20);
    // Height is dropped because the player may still be in the air, and a vertical part would
    // spoil the angle.
    const Vec3 moved = (player->node().position() - before).horizontal();
    EXPECT_LT(Vec3::Dot(moved, side.normalized()), -2.0f) << "15 units per second away, for a quarter second";
    EXPECT_LT(Vec3::Angle(moved, -side), 15.0f) << "straight away";
    // Three seconds outlast both the flight and the blink, so the next side starts from a player
    // at rest.
    Step(300);  // lands and stops blinking
  }
}

// Samples the meshes once a frame for a little longer than the blink lasts. It checks that both
// switch together, that they are hidden for a fair share of the time, and that they end up shown.
TEST_F(PlayerDamageTest, TheBlinkHidesTheMeshesFirstAndEndsWithThemShownAtAnyFrameLength) {
  // Both parts are fetched while they are shown and kept as references, since the blink switches
  // them off and on again during the loop.
  engine::SceneObject& body = PlayerPart("Render/Body");
  engine::SceneObject& head = PlayerPart("Render/Hips/Spine/Head");
  // The blink toggles an even number of times at some frame lengths and an odd
  // number at others: it ends shown at all of them.
  for (float dt : {0.01f, 0.015f, 0.02f}) {
    SCOPED_TRACE(dt);
    player->Health(100);
    Blow();
    int hiddenFrames = 0;
    int toggles = 0;
    bool wasShown = true;
    // 2.6 s covers the whole 2.5 s blink at each frame length: about 260 frames at 0.01 s and
    // about 130 at 0.02 s. The last samples therefore fall after its end.
    const int frames = static_cast<int>(2.6f / dt);
    for (int frame = 0; frame < frames; ++frame) {
      EXPECT_EQ(body.activeSelf(), head.activeSelf());
      // Compared with the previous sample. Starting from shown means that a mesh already hidden by
      // the blow's own frames counts as the first toggle.
      if (body.activeSelf() != wasShown) ++toggles;
      wasShown = body.activeSelf();
      if (!wasShown) ++hiddenFrames;
      // Steps the world directly, because the fixture's Step would use 0.01 s whatever the case
      // asks for.
      world.Step(1, dt);
    }
    EXPECT_GT(hiddenFrames, frames / 3) << "about half of 2.5 s";
    EXPECT_GT(toggles, 20);
    EXPECT_TRUE(body.activeSelf());
    EXPECT_TRUE(head.activeSelf());
    // The protection ends with the blink, and the next round relies on that: its blow has to be
    // taken.
    EXPECT_FALSE(player->invulnerable());
    Step(200);  // lands
  }
}

TEST_F(PlayerDamageTest, TheRagdollFallsAndReviveRestoresControlHealthAndTheAnimatedPose) {
  // The wait after the fourth blow also lets the death finish, so the ragdoll is already on when
  // the loop ends.
  for (int i = 0; i < 4; ++i) {
    Blow();
    Step(57);
  }
  ASSERT_EQ(deaths, 1);
  engine::Node& spine = PlayerPart("Render/Hips/Spine").node();
  // The spine is measured rather than the player, whose own node need not follow the bones. It is
  // taken at the start of the fall, so the drop of at least 0.4 is the ragdoll's doing.
  const float spineHeightAtDeath = spine.position().y;
  Step(150);
  EXPECT_LT(spine.position().y, spineHeightAtDeath - 0.4f) << "the ragdoll lies on the floor";

  // Checked at once, without a step in between: control, health, colliders and kinematic bones are
  // all back when the call returns.
  player->Revive();
  EXPECT_EQ(player->CurrentState(), State::Moving);
  EXPECT_EQ(player->Health(), 100);
  EXPECT_FALSE(player->movementController()->dead());
  EXPECT_TRUE(Bone("Render/Hips").isKinematic());
  EXPECT_TRUE(player->playerAnimator()->enabled());
  EXPECT_TRUE(PlayerPart("Hurtbox").GetComponent<engine::Collider>()->enabled());
  Blow();
  EXPECT_EQ(player->Health(), 75) << "reviving grants no protection";
  // Gives the Animator some frames to write its pose over whatever the fall left in the bones.
  Step(10);
  const engine::Node& hips = PlayerPart("Render/Hips").node();
  // Height 1 for the hips and 20 degrees for the spine are the values in the scene's clip. Without
  // the animation in charge again, the bones would keep the pose in which they lay.
  EXPECT_NEAR(Vec3::Distance(hips.localPosition(), Vec3(0, 1, 0)), 0, 1e-3f);
  EXPECT_NEAR(engine::Quat::Angle(spine.localRotation(), engine::Quat::Euler(0, 0, 20)), 0, 0.5f);
}

TEST_F(PlayerDamageTest, TheStrikeKillsALiveTitanStruckFromBehindOrBeside) {
  struct Case {
    const char* what;
    float titanYaw;  // the Titan stands 3 ahead of the player, which faces +z
    bool titanDead;
    State state;
    bool kills;
  };
  // The player stands on the Titan's -z side, so the Titan faces away by the cosine of its yaw.
  // That is about 0.17 at 80 degrees and -0.17 at 100, which places the two side cases just either
  // side of the limit.
  const Case cases[] = {
      {"from behind", 0, false, State::Moving, true},
      {"from the side", 80, false, State::Moving, true},
      {"from the front side", 100, false, State::Moving, false},
      {"from the front", 180, false, State::Moving, false},
      {"a dead Titan", 0, true, State::Moving, false},
      {"during a kill", 0, false, State::Attack, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Node& g = Object("Giant").node();
    // Set before the weak spot is placed. The weak spot is a child of this node, so moving or
    // turning the Titan afterwards would carry it off the sword.
    g.position(player->node().position() + Vec3(0, 0, 3));
    g.rotation(engine::Quat::Euler(0, c.titanYaw, 0));
    giant->dead = c.titanDead;
    giant->hitBegins = 0;
    player->CurrentState(c.state);
    engine::Node& weakSpot = *g.Find("Hurtbox");
    // Laid right onto the sword, so contact is certain in every case and the outcome depends on
    // the yaw, the Titan's life and the player's state alone.
    weakSpot.position(player->node().Find("Sword")->position());
    Step(2);
    // Taken away before the checks, so the sword cannot strike it again while the player is being
    // reset.
    weakSpot.position({-20, 0, -20});
    EXPECT_EQ(giant->hitBegins, c.kills ? 1 : 0);
    // In the last case the state was Attack from the start and stays so. That is why the count of
    // strikes above is needed to show that no second kill began.
    EXPECT_EQ(player->CurrentState() == State::Attack, c.kills || c.state == State::Attack);
    // A kill takes control away from the player. Setting the state to Attack by hand does not, so
    // the last case expects control to remain.
    EXPECT_EQ(player->movementController()->InControl(), !c.kills);
    // Back to the start for the next case.
    player->FinishedDeathCutscene();
    Step(100);
    player->node().position({0, 1.08f, 0});
    player->node().rotation(engine::Quat::identity());
    // Half a second on the floor at the starting place, so the next case meets a settled player
    // that faces +z again.
    Step(50);
  }
}

}  // namespace
