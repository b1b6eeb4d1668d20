// The "tap a block to swing to it" hint: a new player sees it fade in, the first
// hook fades it out for good (it stays off when its panel comes back), and a
// player past its last level never sees it.

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/User.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementController.h"
#include "game/ui/HookHint.h"
#include "tests/game/core/GameCoreFixture.h"
#include "tests/game/ui/LevelPlayerContent.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class HookHintTest : public ::testing::Test, public GameCoreFixture {
 protected:
  void PlayLevel(int level) {
    User::user().level = level;
    world.Scene("Level", R"({"objects": [)" + level_test::PlayerObject() + R"(,
      {"name": "Hud", "children": [{"name": "Hint", "components": [{"type": "CanvasGroup"},
        {"type": "HookHint", "group": "Hud/Hint", "lastLevel": 2, "fadeSeconds": 0.5}]}]}]})");
    world.engine().Boot("Level");
    world.Step(1, kDt);
  }
  engine::SceneObject& Hud() { return *world.engine().FindObject("Hud"); }
  engine::SceneObject& Hint() { return Hud().node().Find("Hint")->sceneObject(); }
  float Alpha() { return Hint().GetComponent<engine::CanvasGroup>()->alpha(); }
  void Hook() {
    PlayerController::Instance().movementController()->ActionHook(engine::Vec3(0, 5, 20), engine::Vec3(0, 0, -1),
                                                                 nullptr);
  }
};

TEST_F(HookHintTest, FadesInThenOutForGoodAtTheFirstHook) {
  PlayLevel(2);
  EXPECT_LT(Alpha(), 0.1f) << "it fades in rather than popping up";
  world.RunFor(0.6f, kDt);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  world.RunFor(5.0f, kDt);
  EXPECT_TRUE(Hint().activeSelf()) << "until the player hooks, it stays";

  Hook();
  world.RunFor(0.25f, kDt);
  EXPECT_TRUE(Hint().activeSelf());
  EXPECT_GT(Alpha(), 0.3f);
  EXPECT_LT(Alpha(), 0.7f) << "half way through its fade";
  world.RunFor(0.3f, kDt);
  EXPECT_FALSE(Hint().activeSelf());

  // The HUD hides for a revive offer and comes back: the hint does not.
  engine::SceneObject& hud = Hud();
  hud.SetActive(false);
  world.Step(2, kDt);
  hud.SetActive(true);
  world.RunFor(1.0f, kDt);
  EXPECT_FALSE(Hint().activeSelf());
}

TEST_F(HookHintTest, OnlyANewPlayerSeesIt) {
  struct Case {
    int level;
    bool shown;
  } const cases[] = {{1, true}, {2, true}, {3, false}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    PlayLevel(c.level);
    world.RunFor(1.0f, kDt);
    EXPECT_EQ(Hint().activeSelf(), c.shown);
  }
}

}  // namespace
