// The level's "tap here" hint hides itself for good once the player comes closer
// than its distance, and never with a distance of 0.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "game/GameComponents.h"
#include "tests/game/ui/LevelPlayerContent.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(TapHereMessage, HidesForGoodOnceThePlayerComesCloserThanItsDistance) {
  struct Case {
    float disappearDistance;
    float near;  // how far the hint is from the player at its closest
    bool hidden;
  } const cases[] = {{5, 10, false}, {5, 5, false}, {5, 3, true}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.disappearDistance << ", closest " << c.near);
    testing_support::TestWorld world;
    RegisterGameComponents(world.registry());
    world.Scene("Level", std::string(R"({"objects": [)") + level_test::PlayerObject() + R"(,
      {"name": "Hint", "position": [0, 0, 20], "components": [{"type": "TapHereMessage", "disappearDistance": )" +
                            std::to_string(c.disappearDistance) + R"(}]}]})");
    world.engine().Boot("Level");
    world.Step(2);
    engine::SceneObject& hint = *world.engine().FindObject("Hint");
    const engine::Vec3 player = world.engine().FindObject("Player")->node().position();
    hint.node().position(player + engine::Vec3(0, 0, c.near));
    world.Step(2);
    EXPECT_EQ(hint.activeSelf(), !c.hidden);
    // Walking away again does not bring it back.
    hint.node().position(player + engine::Vec3(0, 0, 50));
    world.Step(2);
    EXPECT_EQ(hint.activeSelf(), !c.hidden);
  }
}

}  // namespace
