// The blob shadow on the real physics world: where it sits, how it shrinks, when it shows.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/presentation/ObjectShadow.h"
#include "tests/support/TestWorld.h"

// Places a ball with a shadow child over a ground box and checks the shadow's place, size and
// visibility after each frame. Load builds the scene and fills the ball and shadow pointers, so it
// has to run before a test moves anything. Position follows the ball within the same frame, but
// size is worked out from the height read before that move, so a new size needs a second frame.
// Tests that check a changed size therefore step twice.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);

namespace {

using engine::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class ObjectShadowTest : public ::testing::Test {
 protected:
  ObjectShadowTest() {
    engine::RegisterPhysicsComponents(world.registry());
    RegisterPresentationComponents(world.registry());
    engine::PhysicsWorld::AddTo(world.engine());
  }

  // Ground with its top at y = 0 over x, z in [-10, 10]; a ball resting on it whose
  // shadow child sits 0.02 up, offset (0.5, 0.25), at twice the unit size.
  void Load(bool shadowActive) {
    // The active flag is spliced into the JSON, so a hidden shadow is hidden from creation and not
    // switched off later.
    world.Scene("Field", R"({"objects": [
      {"name": "Ground", "layer": "Solid", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Ball",
       "components": [{"type": "ObjectShadow", "sourceObject": "Ball", "shadow": "Ball/Shadow",
                       "scaleFactor": 1, "shadowMask": ["Solid"]}],
       "children": [{"name": "Shadow", "active": )" +
                             std::string(shadowActive ? "true" : "false") +
                             R"(, "position": [0.5, 0.02, 0.25], "scale": [2, 2, 2]}]}
    ]})");
    world.engine().Boot("Field");
    // Both pointers belong to the scene just booted and go stale with the next Boot.
    ball = &world.engine().FindObject("Ball")->node();
    shadow = ball->Find("Shadow");
  }

  // The body shared by the two tests below, which differ only in whether the shadow starts out
  // active.
  void CheckNoGround(bool startsShown);

  testing_support::TestWorld world;
  engine::Node* ball = nullptr;
  engine::Node* shadow = nullptr;
};

TEST_F(ObjectShadowTest, LiesOnTheGroundUnderItsSourceUnturnedAndShrinksAsTheSourceRises) {
  Load(true);
  world.Step();
  ExpectNear(shadow->position(), {0.5f, 0.02f, 0.25f}, "resting");
  EXPECT_FLOAT_EQ(shadow->localScale().x, 2.0f);

  ball->position({3, 5, -2});
  ball->rotation(engine::Quat::Euler(0, 90, 0));
  world.Step();
  // The ball has turned by 90 degrees, yet the offset is added unturned: 3 + 0.5 and -2 + 0.25.
  ExpectNear(shadow->position(), {3.5f, 0.02f, -1.75f}, "offset in world axes, on the ground");
  EXPECT_LT(engine::Quat::Angle(shadow->rotation(), engine::Quat::identity()), 0.05f) << "its own rotation kept";
  EXPECT_FLOAT_EQ(shadow->localScale().x, 2.0f) << "the rise is read before the move, a frame late";

  world.Step();
  // 5 units below where it started under its source: 2 - 5 * 1 * 0.1.
  EXPECT_NEAR(shadow->localScale().x, 1.5f, 1e-4f);
  // Compares y and z with x, so the shrink has to be uniform.
  EXPECT_EQ(shadow->localScale(), (Vec3{shadow->localScale().x, shadow->localScale().x, shadow->localScale().x}));

  ball->position({3, 60, -2});
  // The first frame moves the shadow and the second reads the rise. Unclamped, the size would be 2
  // - 60 * 0.1 = -4, which would flip the shadow inside out.
  world.Step(2);
  EXPECT_FLOAT_EQ(shadow->localScale().x, ObjectShadow::kMinimumScale) << "never below the smallest size";
  ExpectNear(shadow->position(), {3.5f, 0.02f, -1.75f}, "ground found 60 units down");
}

// Off the ground's edge the shadow keeps its creation height under the source and
// its shown state; ground below again shows it.
void ObjectShadowTest::CheckNoGround(bool startsShown) {
  Load(startsShown);
  // The ground ends at x = 10, so a ray straight down from x = 50 finds nothing.
  ball->position({50, 3, 0});
  world.Step(2);
  // The ball's height of 3 plus the 0.02 the shadow was created with.
  ExpectNear(shadow->position(), {50.5f, 3.02f, 0.25f}, "creation height relative to the source");
  // The shadow has kept its height relative to the ball, so there is no rise to shrink it.
  EXPECT_FLOAT_EQ(shadow->localScale().x, 2.0f);
  EXPECT_EQ(shadow->sceneObject().activeSelf(), startsShown);

  ball->position({0, 3, 0});
  // One frame is enough for visibility and place; only the size would lag behind.
  world.Step();
  EXPECT_TRUE(shadow->sceneObject().activeSelf()) << "ground below shows a hidden shadow";
  ExpectNear(shadow->position(), {0.5f, 0.02f, 0.25f}, "back on the ground");
}

TEST_F(ObjectShadowTest, WithNoGroundBelowAShownShadowStaysShown) { CheckNoGround(true); }
TEST_F(ObjectShadowTest, WithNoGroundBelowAHiddenShadowStaysHidden) { CheckNoGround(false); }

TEST_F(ObjectShadowTest, WithoutAShadowToMoveItSaysSoAndStaysOut) {
  // Capturing has to begin before the boot to be sure of catching the complaint.
  engine::LogCapture log;
  world.Scene("Bare",
              R"({"objects": [{"name": "Ball", "components": [{"type": "ObjectShadow", "sourceObject": "Ball"}]}]})");
  world.engine().Boot("Bare");
  // The second frame shows that the component also copes with frames after its complaint, with no
  // shadow to move.
  world.Step(2);
  EXPECT_TRUE(log.Contains("ObjectShadow on 'Ball' needs both a sourceObject and a shadow"));
}

}  // namespace
