// The player's movement on the real physics world: gravity, ground, jumps, the hook
// flight and how it ends, and the land and air notifications.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerMovementController.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;

// Every parameter the movement drives, and no transitions: triggers stay set until
// the movement resets them, so the test can read them.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "GetHit", "type": "Trigger"}, {"name": "Air", "type": "Trigger"}, {"name": "Hook", "type": "Trigger"},
    {"name": "Die", "type": "Trigger"}, {"name": "Attack", "type": "Trigger"}, {"name": "Landing", "type": "Trigger"},
    {"name": "Running", "type": "Bool"}, {"name": "AirDirection", "type": "Float"}
  ],
  "states": [{"name": "Run", "length": 1}]
})";

// Names of what the capsule ran into, in order.
class HitRecorder : public engine::Component {
 public:
  std::vector<std::string> names;
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override {
    names.push_back(hit.node ? hit.node->sceneObject().name() : "?");
  }
};

std::string V(const Vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// `pitch` in degrees: positive tilts the box's forward (+z) down.
std::string Box(const std::string& name, const Vec3& position, const Vec3& size, const std::string& layer = "Solid",
                float pitch = 0, const std::string& colliderFields = "") {
  return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": )" + V(position) +
         R"(, "rotation": [)" + std::to_string(pitch) + R"(, 0, 0], "components": [{"type": "BoxCollider", "size": )" +
         V(size) + colliderFields + "}]}";
}

// A plate 4 wide and 0.2 thick whose top face climbs `degrees` along +z for `length`,
// from (z0, y0).
std::string Ramp(const std::string& name, float degrees, float z0, float y0, float length) {
  const float a = degrees * engine::Mathf::Deg2Rad;
  const Vec3 topMiddle(0, y0 + 0.5f * length * std::sin(a), z0 + 0.5f * length * std::cos(a));
  const Vec3 normal(0, std::cos(a), -std::sin(a));
  return Box(name, topMiddle - normal * 0.1f, {4, 0.2f, length}, "Solid", -degrees);
}

// Floor top at y = 0, 40 x 40 around the origin.
const std::string kFloor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
// Where the player's node stands on flat ground with the default skin.
constexpr float kStandingHeight = 1.08f;

class PlayerMovementTest : public ::testing::Test {
 protected:
  PlayerMovementTest() {
    engine::RegisterPhysicsComponents(world.registry());
    engine::RegisterAnimationComponents(world.registry());
    RegisterPlayerComponents(world.registry());
    world.WriteFile("assets/animators/Player.json", kController);
    engine::PhysicsWorld::AddTo(world.engine());
  }

  // The player at `start` (capsule 2 high, radius 0.5, centred on the node) among
  // `level` objects; `moverFields` are extra fields of its movement controller.
  PlayerMovementController& Load(const Vec3& start, const std::vector<std::string>& level,
                                 const std::string& moverFields = "", const std::string& controllerFields = "") {
    std::string objects;
    for (const auto& o : level) objects += o + ",\n";
    // A key may come once: `moverFields` that set the walk force replace this one.
    const std::string walkForce = moverFields.find("\"walkForce\"") != std::string::npos
                                      ? ""
                                      : R"("walkForce": {"speed": 5, "speedLimit": 5, "attack": 0.02, "sustain": 0.1},)";
    const std::string scene = "Level" + std::to_string(loads_++);
    world.Scene(scene, R"({"objects": [)" + objects + R"(
      {"name": "HookTarget"},
      {"name": "Player", "layer": "Player", "position": )" +
                           V(start) + R"(,
       "components": [
         {"type": "CharacterController", "height": 2, "radius": 0.5, "slopeLimit": 45)" +
                           controllerFields + R"(},
         {"type": "PlayerMovementController",)" + walkForce + R"(
          "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1},
          "HookTarget": "HookTarget",
          "HookSpeedByDistance": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 1}]})" +
                           moverFields + R"(}],
       "children": [{"name": "Render", "components": [{"type": "Animator", "controller": "animators/Player"}]}]}
    ]})");
    world.engine().Boot(scene);
    lands = airs = hookBegins = hookEnds = 0;
    mover = world.engine().FindFirstObjectOfType<PlayerMovementController>();
    EXPECT_NE(mover, nullptr);
    mover->onPlayerLand.Subscribe([this] { ++lands; });
    mover->onPlayerAir.Subscribe([this] { ++airs; });
    mover->onHookBegin.Subscribe([this](engine::Node&, Vec3) { ++hookBegins; });
    mover->onHookEnd.Subscribe([this] { ++hookEnds; });
    recorder = &mover->sceneObject().AddComponent<HitRecorder>();
    return *mover;
  }

  void Step(int steps = 1) { world.Step(steps, kStep); }
  Vec3 Position() const { return mover->node().position(); }
  engine::SceneObject& Object(const std::string& name) { return *world.engine().FindObject(name); }
  engine::Animator& Anim() { return *mover->animator(); }

  testing_support::TestWorld world;
  PlayerMovementController* mover = nullptr;
  HitRecorder* recorder = nullptr;
  int lands = 0, airs = 0, hookBegins = 0, hookEnds = 0;

 private:
  int loads_ = 0;
};

TEST_F(PlayerMovementTest, FreeFallLevelsOffAtTheDampedSpeed) {
  // Each step adds 9.8 x dt x multiplier downward, then keeps 0.99 of it:
  // v = 0.99 (v + g dt) levels off at 0.99 g dt / 0.01, about 970 dt.
  for (const float multiplier : {1.0f, 0.4f}) {
    SCOPED_TRACE(multiplier);
    Load({0, 300, 0}, {}, R"(, "gravityMultiplier": )" + std::to_string(multiplier));
    const float terminal = 0.99f * 9.8f * kStep * multiplier / 0.01f;
    float previous = 0;
    for (int i = 0; i < 600; ++i) {
      Step();
      const float v = -mover->nonMovementSpeed().y;
      ASSERT_GE(v, previous - 1e-4f) << "step " << i;
      ASSERT_LE(v, terminal * 1.0001f) << "step " << i;
      previous = v;
    }
    EXPECT_NEAR(previous, terminal, terminal * 0.01f);
    EXPECT_NEAR(-mover->characterController()->velocity().y, terminal, terminal * 0.01f);
    EXPECT_NEAR(Anim().GetFloat("AirDirection"), std::min(1.0f, terminal / 10.0f), 0.01f);
    EXPECT_TRUE(Anim().GetBool("Air"));
    EXPECT_EQ(lands + airs, 0);  // never on the ground: nothing to report
  }
  EXPECT_NEAR(0.99f * 9.8f * kStep / 0.01f, 970 * kStep, 0.1f);
}

TEST_F(PlayerMovementTest, OutOfControlNothingMoves) {
  Load({0, 30, 0}, {}, R"(, "InControl": false)");
  Step(20);
  EXPECT_EQ(Position(), Vec3(0, 30, 0));
  EXPECT_EQ(mover->nonMovementSpeed(), Vec3::zero());
  EXPECT_TRUE(mover->firstFrame());
}

TEST_F(PlayerMovementTest, TheFirstStepReportsNothingAndStandingStartLandsOnTheSecond) {
  Load({0, 1.05f, 0}, {kFloor});
  Step();
  EXPECT_EQ(lands + airs, 0);
  EXPECT_TRUE(mover->grounded());
  EXPECT_FALSE(mover->lastGrounded());
  Step();
  EXPECT_EQ(lands, 1);
  EXPECT_EQ(airs, 0);
  EXPECT_EQ(mover->currentAnimState(), "Landing");
  EXPECT_TRUE(Anim().GetBool("Landing"));
  Step(20);
  EXPECT_EQ(lands, 1);
  EXPECT_NEAR(Position().y, 1.05f, 0.1f);  // standing: gravity does not pile up on the ground
  EXPECT_GE(mover->nonMovementSpeed().y, -0.2f);

  // Landing and Run are outside the reset list: going into the air leaves Landing set.
  mover->BounceBack(Vec3::zero());
  EXPECT_TRUE(Anim().GetBool("Air"));
  EXPECT_TRUE(Anim().GetBool("Landing"));
  EXPECT_EQ(mover->nonMovementSpeed(), Vec3(0, 9, 0));  // a zero direction only bounces up
  // The same state twice sets nothing the second time.
  Anim().ResetTrigger("Air");
  mover->BounceBack(Vec3::zero());
  EXPECT_FALSE(Anim().GetBool("Air"));
  mover->GetHit(Vec3::zero());
  EXPECT_TRUE(Anim().GetBool("GetHit"));
  EXPECT_EQ(mover->nonMovementSpeed(), Vec3(0, 9, 0));
}

TEST_F(PlayerMovementTest, StartingInTheAirFallsAndLandsOnce) {
  Load({0, 4, 0}, {kFloor});
  Step(2);
  EXPECT_EQ(lands + airs, 0);  // not grounded, and never was
  for (int i = 0; i < 100 && lands == 0; ++i) Step();
  EXPECT_EQ(lands, 1);
  EXPECT_EQ(airs, 0);
  // Grounded as soon as the probe reaches the floor; the ground snap then settles it.
  EXPECT_LT(Position().y, 1.6f);
  Step(40);
  EXPECT_NEAR(Position().y, 1.05f, 0.1f);
  EXPECT_EQ(lands, 1);
}

TEST_F(PlayerMovementTest, APlayerFallenThroughTheWorldIsSetBackWhereItLastStood) {
  Load({3, 1.1f, 2}, {kFloor});
  Step(20);
  const Vec3 stood = Position();
  // Under the floor and falling fast, as a capsule carried past an edge would be.
  mover->node().position({40, -49, -30});
  Step();
  EXPECT_LT(Position().y, -49) << "above the limit it is still a fall";
  Step(40);
  EXPECT_NEAR(Position().x, stood.x, 0.01f);
  EXPECT_NEAR(Position().z, stood.z, 0.01f);
  EXPECT_NEAR(Position().y, 1.05f, 0.1f) << "back on the floor";
  EXPECT_GT(mover->nonMovementSpeed().y, -1.0f) << "with the fall's speed gone";
}

TEST_F(PlayerMovementTest, FallingAgainFromWhereItWasSetBackSendsThePlayerToItsStart) {
  Load({3, 1.1f, 2}, {kFloor});
  Step(20);
  const Vec3 start = Position();
  mover->node().position({10, 1.1f, -6});
  Step(20);
  const Vec3 footing = Position();
  auto fallThrough = [&] {
    mover->node().position({40, -51, -30});
    Step(40);
    return Position();
  };
  EXPECT_NEAR(Vec3::Distance(fallThrough(), footing), 0.0f, 0.1f) << "the first fall goes back to the footing";
  // Whatever made it fall there is still there: a second fall from it is not sent back to it.
  EXPECT_NEAR(Vec3::Distance(fallThrough(), start), 0.0f, 0.1f) << "the second goes back to the start";
}

TEST_F(PlayerMovementTest, ForATenthOfASecondAfterAJumpThePlayerIsNotGrounded) {
  Load({0, 1.05f, 0}, {kFloor});
  Step(10);
  ASSERT_TRUE(mover->grounded());
  ASSERT_EQ(lands, 1);
  mover->ActionJump(0.5f);  // a hop too small to leave the probe's reach
  EXPECT_FALSE(mover->grounded());
  Step();
  EXPECT_EQ(airs, 1);
  EXPECT_GT(mover->nonMovementSpeed().y, 0.0f);  // not cancelled as if standing
  Step(3);                                       // 0.08 s after the jump
  EXPECT_FALSE(mover->grounded());
  EXPECT_TRUE(mover->lastGround().node);  // the capsule is still over the floor
  Step(2);                                // 0.12 s
  EXPECT_TRUE(mover->grounded());
  Step();
  EXPECT_EQ(lands, 2);
}

TEST_F(PlayerMovementTest, WalkingOffALedgeCarriesTheWalkIntoTheFall) {
  // A platform ending at z = 3, the floor far below.
  Load({0, 1.05f, 0}, {Box("Platform", {0, -0.5f, -5}, {4, 1, 16}), Box("Ground", {0, -30.5f, 0}, {40, 1, 40})});
  Vec3 walkAtDeparture;
  mover->onPlayerAir.Subscribe([&] { walkAtDeparture = mover->movementSpeed(); });
  Step(3);
  ASSERT_EQ(lands, 1);
  int steps = 0;
  while (airs == 0 && steps++ < 200) {
    mover->ActionWalk({0, 0, 1});
    Step();
    if (airs == 0) {
      EXPECT_NEAR(mover->movementSpeed().z, 5.0f, 1e-4f);
      EXPECT_NEAR(mover->nonMovementSpeed().z, 0.0f, 1e-4f);
    }
  }
  ASSERT_EQ(airs, 1);
  EXPECT_GT(Position().z, 3.0f);
  EXPECT_NEAR(walkAtDeparture.z, 5.0f, 1e-4f);
  // Handed over once on that step, then damped with the rest of the free flight.
  EXPECT_EQ(mover->movementSpeed(), Vec3::zero());
  EXPECT_NEAR(mover->nonMovementSpeed().z, 5.0f * 0.99f, 1e-3f);
  EXPECT_TRUE(Anim().GetBool("Air"));
  const float z = Position().z;
  Step(10);
  EXPECT_GT(Position().z, z + 0.5f);  // still drifting forward while it falls
}

TEST_F(PlayerMovementTest, WalkingOverSlopeEdgesAndLowLedgesStaysGrounded) {
  struct Course {
    std::string name;
    Vec3 start;
    float direction;  // along z
    std::vector<std::string> level;
    float endZ, endHeight;
  };
  std::vector<Course> courses;
  // Slopes within the 45 degree limit, from the floor at z = 2 up to a top.
  for (const float degrees : {30.0f, 43.0f}) {
    const float a = degrees * engine::Mathf::Deg2Rad;
    const float rise = 6 * std::sin(a), top = 2 + 6 * std::cos(a);
    const std::vector<std::string> hill = {kFloor, Ramp("Slope", degrees, 2, 0, 6),
                                           Box("Top", {0, rise - 0.5f, top + 6}, {4, 1, 12})};
    const std::string slope = std::to_string(static_cast<int>(degrees)) + " degree slope";
    courses.push_back({"onto a " + slope + " and over its top edge",
                       {0, kStandingHeight, 0},
                       1,
                       hill,
                       top + 2,
                       rise + kStandingHeight});
    courses.push_back({"over the top edge of a " + slope + " and down",
                       {0, rise + kStandingHeight, top + 2},
                       -1,
                       hill,
                       0,
                       kStandingHeight});
  }
  // A ledge 0.25 high (under the 0.3 step offset) ending at z = 3.
  courses.push_back({"off a ledge within the step offset",
                     {0, 0.25f + kStandingHeight, 0},
                     1,
                     {kFloor, Box("Ledge", {0, 0.25f - 0.5f, -5}, {4, 1, 16})},
                     5,
                     kStandingHeight});

  for (const float speed : {1.0f, 5.0f, 20.0f}) {
    const std::string walk = std::to_string(speed);
    for (const Course& c : courses) {
      SCOPED_TRACE(c.name + " at " + walk);
      Load(c.start, c.level,
           R"(, "walkForce": {"speed": )" + walk + R"(, "speedLimit": )" + walk +
               R"(, "attack": 0.02, "sustain": 0.1})");
      Step(3);
      ASSERT_EQ(lands, 1);
      for (int i = 0; i < 1000 && (Position().z - c.endZ) * c.direction < 0; ++i) {
        mover->ActionWalk({0, 0, c.direction});
        Step();
        ASSERT_TRUE(mover->grounded()) << "step " << i << " at " << V(Position());
        // Nothing handed to free flight: no hop off the edge.
        ASSERT_LT(mover->nonMovementSpeed().magnitude(), 0.5f) << "step " << i;
      }
      EXPECT_EQ(lands, 1);
      EXPECT_EQ(airs, 0);
      EXPECT_NEAR(Position().y, c.endHeight, 0.02f);
    }
  }
}

TEST_F(PlayerMovementTest, GroundSteeperThanTheSlopeLimitIsNotGround) {
  struct Case {
    float degrees;
    bool ground;  // with the 45 degree slope limit
  };
  for (const Case c : {Case{40, true}, Case{50, false}}) {
    SCOPED_TRACE(c.degrees);
    // Dropped from 5 cm onto the middle of a long slope, high above the floor.
    const float a = c.degrees * engine::Mathf::Deg2Rad;
    const Vec3 middle(0, 10, 0), normal(0, std::cos(a), -std::sin(a));
    Load(middle + normal * 0.55f + Vec3::up() * 0.5f,
         {kFloor, Ramp("Slope", c.degrees, -5 * std::cos(a), 10 - 5 * std::sin(a), 10)});
    Step(10);
    EXPECT_TRUE(mover->lastGround().node);  // the probe finds the slope either way
    EXPECT_EQ(mover->grounded(), c.ground);
    EXPECT_EQ(lands, c.ground ? 1 : 0);
    EXPECT_GT(Position().y, 8.0f);  // still on the slope
  }
}

TEST_F(PlayerMovementTest, NoSkinAndOverlapRecoveryStillFindTheGround) {
  // With no skin the capsule rests right on the floor, where a cast starts touching it.
  Load({0, 1.3f, 0}, {kFloor}, "", R"(, "skinWidth": 0)");
  Step(30);
  EXPECT_TRUE(mover->grounded());
  EXPECT_EQ(lands, 1);
  EXPECT_EQ(airs, 0);
  EXPECT_NEAR(Position().y, 1.0f, 0.01f);

  // Sunk into the floor: the first move pushes the capsule out, and the probe after
  // that move already stands on the floor.
  Load({0, 0.8f, 0}, {kFloor});
  Step();
  EXPECT_TRUE(mover->lastGround().node);
  EXPECT_TRUE(mover->grounded());
  Step(20);
  EXPECT_EQ(lands, 1);
  EXPECT_EQ(airs, 0);
}

TEST_F(PlayerMovementTest, TheGroundProbeLooksThroughTriggers) {
  // A trigger volume on a ground layer between the falling player and the floor.
  Load({0, 5, 0}, {kFloor, Box("Zone", {0, 1, 0}, {4, 2, 4}, "Solid", 0, R"(, "isTrigger": true)")});
  std::vector<float> landedAt;
  mover->onPlayerLand.Subscribe([&] { landedAt.push_back(Position().y); });
  Step(100);
  ASSERT_EQ(landedAt.size(), 1u);
  EXPECT_LT(landedAt[0], 1.6f);  // on the floor, not on top of the zone
  EXPECT_EQ(airs, 0);
  EXPECT_NEAR(Position().y, kStandingHeight, 0.05f);
}

TEST_F(PlayerMovementTest, LandingClearsLeftoverHookSpeed) {
  Load({0, 4, 0}, {kFloor, Box("Wall", {0, 4, 60}, {20, 8, 2})});
  mover->ActionHook({0, 4, 59}, {0, 0, -1}, &Object("Wall").node());
  Step(3);
  mover->Dehook();
  // Let go in the air: the hook speed is carried (and damped) through the fall.
  for (int i = 0; i < 100 && lands == 0; ++i) {
    ASSERT_GT(mover->hookSpeed().z, 3.0f) << "step " << i;
    Step();
  }
  ASSERT_EQ(lands, 1);
  EXPECT_EQ(mover->hookSpeed(), Vec3::zero());
  const float z = Position().z;
  Step(10);
  EXPECT_NEAR(Position().z, z, 1e-3f);  // stopped where it landed
}

TEST_F(PlayerMovementTest, EachAnimationStateResetsTheOtherTriggers) {
  Load({0, 30, 0}, {});
  engine::Animator& a = Anim();
  for (const char* name : {"GetHit", "Air", "Hook", "Die", "Attack", "Landing"}) a.SetTrigger(name);
  mover->Attack();
  for (const std::string& name : mover->animStates()) EXPECT_EQ(a.GetBool(name), name == "Attack") << name;
  EXPECT_TRUE(a.GetBool("Landing"));  // not one of the reset list
  // Setting the current state again keeps its trigger, and resets the others again.
  a.SetTrigger("Die");
  mover->Attack();
  EXPECT_TRUE(a.GetBool("Attack"));
  EXPECT_FALSE(a.GetBool("Die"));
}

TEST_F(PlayerMovementTest, HookCapFollowsTheDistanceCurve) {
  Load({0, 30, 0}, {});
  mover->HookSpeedByDistance(engine::FloatCurve::Linear(0, 0, 1, 1));
  struct Case {
    float distance, cap;
  };
  for (const Case c : {Case{0, 25}, Case{10, 25}, Case{55, 37.5f}, Case{100, 50}, Case{400, 50}}) {
    EXPECT_FLOAT_EQ(mover->HookSpeedCap(c.distance), c.cap) << c.distance;
  }
  mover->HookSpeedByDistance(engine::FloatCurve::Constant(0.2f));
  EXPECT_FLOAT_EQ(mover->HookSpeedCap(3), 25 + 0.2f * 25);
}

TEST_F(PlayerMovementTest, HookSpeedAlongTheLineGrowsByTheHookPullUpToTheCap) {
  for (const float multiplier : {1.0f, 2.5f}) {
    SCOPED_TRACE(multiplier);
    Load({0, 50, 0}, {Box("Wall", {0, 50, 101}, {20, 20, 2})},
         R"(, "hookSpeedMultiplier": )" + std::to_string(multiplier));
    mover->ActionHook({0, 50, 100}, {0, 0, -1}, &Object("Wall").node());
    EXPECT_EQ(hookBegins, 1);
    EXPECT_TRUE(mover->hooking());
    EXPECT_EQ(mover->currentAnimState(), "Hook");
    float along = 0;
    int steps = 0;
    for (; steps < 300 && mover->hooking(); ++steps) {
      Step();
      if (!mover->hooking()) break;
      along = std::min(along + 2.3f * multiplier, 50.0f) * 0.98f;
      ASSERT_NEAR(mover->hookSpeed().z, along, 1e-3f) << "step " << steps;
      ASSERT_NEAR(mover->hookSpeed().y, 0.0f, 1e-4f);  // no gravity while hooking
      ASSERT_LE(mover->characterController()->velocity().z, 0.98f * 50 + 1e-3f);
    }
    EXPECT_NEAR(along, 49.0f, 1e-3f);  // reached the cap before the wall
    EXPECT_FALSE(mover->hooking());    // and the wall ended it
    EXPECT_EQ(hookEnds, 1);
  }
}

TEST_F(PlayerMovementTest, HookEndsOnAFloorDeadAndOffAWallWithABounceBack) {
  // Floor: hooked onto the ground ahead and below.
  Load({0, 12, 0}, {kFloor});
  mover->ActionHook({0, 0, 8}, {0, 1, 0}, &Object("Floor").node());
  for (int i = 0; i < 100 && mover->hooking(); ++i) Step();
  ASSERT_FALSE(mover->hooking());
  EXPECT_EQ(hookEnds, 1);
  EXPECT_EQ(mover->hookSpeed(), Vec3::zero());
  EXPECT_EQ(mover->nonMovementSpeed(), Vec3::zero());
  const Vec3 stopped = Position();
  Step(5);
  EXPECT_NEAR((Position() - stopped).horizontal().magnitude(), 0.0f, 0.05f);

  // Wall: flying level into a wall that faces the player.
  Load({0, 12, 0}, {kFloor, Box("Wall", {0, 12, 16}, {20, 20, 2})});
  mover->ActionHook({0, 12, 15}, {0, 0, -1}, &Object("Wall").node());
  for (int i = 0; i < 100 && mover->hooking(); ++i) Step();
  ASSERT_FALSE(mover->hooking());
  EXPECT_EQ(recorder->names.front(), "Wall");
  // Reflected about the wall's normal: straight back at 6, and 9 up.
  EXPECT_NEAR(mover->nonMovementSpeed().x, 0.0f, 1e-3f);
  EXPECT_NEAR(mover->nonMovementSpeed().y, 9.0f, 1e-3f);
  EXPECT_NEAR(mover->nonMovementSpeed().z, -6.0f, 1e-3f);
  EXPECT_EQ(mover->hookSpeed(), Vec3::zero());
  EXPECT_EQ(mover->currentAnimState(), "Air");
  const float z = Position().z;
  Step(5);
  EXPECT_LT(Position().z, z - 0.3f);
}

TEST_F(PlayerMovementTest, TouchingAHurtboxDoesNotEndTheHook) {
  struct Case {
    const char* obstacle;
    bool hookGoesOn;
  };
  for (const Case c : {Case{"Hurtbox", true}, Case{"Crate", false}}) {
    SCOPED_TRACE(c.obstacle);
    // The obstacle sits right in the flight path, short of the hook point.
    Load({0, 12, 0}, {Box(c.obstacle, {0, 12, 6}, {3, 3, 1}, "Default"), Box("Wall", {0, 12, 30}, {20, 20, 2})});
    mover->ActionHook({0, 12, 29}, {0, 0, -1}, &Object("Wall").node());
    for (int i = 0; i < 30 && recorder->names.empty(); ++i) Step();
    ASSERT_FALSE(recorder->names.empty());
    EXPECT_EQ(recorder->names.front(), c.obstacle);
    EXPECT_EQ(mover->hooking(), c.hookGoesOn);
    Step(3);
    EXPECT_EQ(mover->hooking(), c.hookGoesOn);
  }
}

// A part knocked off the tower is switched off, not destroyed: the hook on it ends
// all the same, and the player falls instead of hanging where the part was.
TEST_F(PlayerMovementTest, HookedObjectSwitchedOffInFlightEndsTheHook) {
  Load({0, 12, 0}, {kFloor, Box("Part", {0, 12, 30}, {4, 4, 4})});
  mover->ActionHook({0, 12, 28}, {0, 0, -1}, &Object("Part").node());
  Step(5);
  ASSERT_TRUE(mover->hooking());
  Object("Part").SetActive(false);
  Step();
  EXPECT_FALSE(mover->hooking());
  EXPECT_EQ(hookEnds, 1);
  for (int i = 0; i < 200 && lands == 0; ++i) Step();
  EXPECT_EQ(lands, 1) << "down on the floor";
}

TEST_F(PlayerMovementTest, HookedObjectDestroyedInFlightEndsTheHook) {
  Load({0, 12, 0}, {Box("Crate", {0, 12, 60}, {2, 2, 2}), Box("Rock", {0, 12, -60}, {2, 2, 2})});
  mover->ActionHook({0, 12, 59}, {0, 0, -1}, &Object("Crate").node());
  Step(5);
  ASSERT_TRUE(mover->hooking());
  world.engine().Destroy(Object("Crate"));  // the marker hangs on it and goes too
  Step();
  EXPECT_FALSE(mover->hooking());
  EXPECT_EQ(hookEnds, 1);
  Step(5);

  // The next hook still works: a fresh marker stands in for the lost one.
  mover->ActionHook({0, 12, -59}, {0, 0, 1}, &Object("Rock").node());
  ASSERT_NE(mover->HookTarget(), nullptr);
  EXPECT_EQ(mover->HookTarget()->position(), Vec3(0, 12, -59));
  EXPECT_EQ(hookBegins, 2);
  // It starts from the hook speed it still has (toward the lost crate), and turns.
  EXPECT_GT(mover->hookSpeed().z, 0.0f);
  Step(40);
  EXPECT_TRUE(mover->hooking());
  EXPECT_LT(mover->hookSpeed().z, -10.0f);
}

TEST_F(PlayerMovementTest, DegenerateRequestsStayFinite) {
  Load({0, 1.05f, 0}, {kFloor});
  Step(3);
  for (int i = 0; i < 5; ++i) {
    mover->ActionWalk(Vec3::zero());
    Step();
  }
  EXPECT_EQ(mover->movementSpeed(), Vec3::zero());
  // A hook at the player's own position: a zero-length line pulls nowhere.
  mover->ActionHook(Position(), Vec3::zero(), nullptr);
  Step(3);
  const Vec3 p = Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_TRUE(std::isfinite(mover->hookSpeed().magnitude()));
  mover->Dehook();
  mover->GetHit(Vec3::zero());
  EXPECT_EQ(mover->nonMovementSpeed(), Vec3(0, 9, 0));
}

TEST_F(PlayerMovementTest, DeadPlayerStillFallsUnderGravity) {
  Load({0, 20, 0}, {kFloor}, R"(, "gravityMultiplier": 0.5)");
  mover->Die();
  EXPECT_TRUE(mover->dead());
  EXPECT_TRUE(Anim().GetBool("Die"));
  Step(10);
  EXPECT_NEAR(mover->nonMovementSpeed().y, -10 * 9.8f * kStep * 0.5f, 0.1f);
  EXPECT_LT(Position().y, 20.0f);
  mover->Revive();
  EXPECT_FALSE(mover->dead());
}

}  // namespace
