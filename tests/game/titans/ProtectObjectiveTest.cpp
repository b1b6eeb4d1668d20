// The tower the player defends, in a level with its controller: blows knock parts
// off in order, the last one fails the level, and a revive rebuilds it.

#include <gtest/gtest.h>

#include "game/titans/ProtectObjective.h"
#include "tests/game/core/LevelFixture.h"

namespace {

// Plays blows against a tower in a booted level and follows the effect from its parts to the game
// state. The constructor boots the scene with this text added, then subscribes to the game and the
// tower, so one list holds the events of both in the order they arrive. Each test calls
// DestroyPart directly and checks health, active parts, dust objects and game state. The "parts"
// list runs from roof to base, opposite to the children, and it is this list that sets the order
// of the blows.
constexpr const char* kTower = R"(, {"name": "TowerView", "active": false},
  {"name": "Tower", "components": [{"type": "ProtectObjective", "protectTargetCamera": "TowerView",
    "parts": ["Tower/Roof", "Tower/Top", "Tower/Upper", "Tower/Middle", "Tower/Base"], "vfxDestroy": "Dust"}],
   "children": [{"name": "Base", "position": [0, 1, 0]}, {"name": "Middle", "position": [0, 3, 0]},
                {"name": "Upper", "position": [0, 5, 0]}, {"name": "Top", "position": [0, 7, 0]},
                {"name": "Roof", "position": [0, 9, 0]}]})";

class ProtectObjectiveTest : public ::testing::Test, public level_test::LevelFixture {
 protected:
  ProtectObjectiveTest() : LevelFixture(1, kTower) {
    // The template must be registered and the level booted before the tower, its parts and the
    // game can be looked up.
    world.Template("Dust", R"({"name": "Dust"})");
    BootLevel();
    tower = ProtectObjective::instance.get();
    // Same order as the "parts" list, so parts[0] is the first to fall.
    for (const char* name : {"Roof", "Top", "Upper", "Middle", "Base"}) parts.push_back(Find(name));
    view = Roots("TowerView").at(0);
    game().onDead.Subscribe([this](bool dead) { heard.push_back(dead ? "Game: dead" : "Game: tower down"); });
    // Health is read when the event arrives, already lowered: the first blow on five parts is
    // heard as "damage 4".
    tower->onRecieveDamage.Subscribe([this] { heard.push_back("damage " + std::to_string(tower->health())); });
  }
  // The scene's top objects of that name, inactive ones too.
  static std::vector<engine::SceneObject*> Roots(const std::string& name) {
    std::vector<engine::SceneObject*> roots, named;
    engine::EngineView::Current().GetRootObjects(engine::EngineView::Current().activeScene(), roots);
    for (auto* o : roots) {
      if (o->name() == name) named.push_back(o);
    }
    return named;
  }
  static int Dust() { return static_cast<int>(Roots("Dust").size()); }

  ProtectObjective* tower = nullptr;
  std::vector<engine::SceneObject*> parts;
  engine::SceneObject* view = nullptr;
  std::vector<std::string> heard;
};

TEST_F(ProtectObjectiveTest, FiveBlowsTakeAFivePartTowerDownTheLastFailsTheLevelAndAReviveRebuildsIt) {
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->maxHealth(), 5);
  for (int blow = 1; blow <= 4; ++blow) {
    tower->DestroyPart();
    EXPECT_EQ(tower->health(), 5 - blow);
    // After blow 2, for instance, parts 0 and 1 are off and parts 2 to 4 still stand.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(parts[i]->activeSelf(), i >= blow) << "blow " << blow << ", part " << i;
  }
  EXPECT_EQ(game().state(), Game::GameState::Play);
  EXPECT_EQ(Dust(), 4) << "one effect where each part stood";
  EXPECT_NEAR(Roots("Dust").at(0)->node().position().y, 9.0f, 1e-4f) << "the roof went first";

  tower->DestroyPart();
  EXPECT_EQ(tower->health(), 0);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"damage 4", "damage 3", "damage 2", "damage 1", "damage 0", "Game: tower down"}))
      << "the fifth blow is reported before the level hears of the fall";
  EXPECT_EQ(game().state(), Game::GameState::Revive);
  EXPECT_TRUE(view->activeSelf()) << "the tower camera shows the fall";

  // Health is already 0, so this sixth blow adds no event and no dust: six entries and five
  // effects remain.
  tower->DestroyPart();
  EXPECT_EQ(heard.size(), 6u) << "blows on a fallen tower do nothing";
  EXPECT_EQ(Dust(), 5);

  game().Revive(false);
  EXPECT_EQ(tower->health(), 5);
  for (auto* part : parts) EXPECT_TRUE(part->activeSelf()) << part->name();
  EXPECT_FALSE(view->activeSelf()) << "the tower camera is off again";
}

TEST_F(ProtectObjectiveTest, ABlowSkipsPartsAlreadyGoneAndRestoreBringsEveryPartBack) {
  // The roof is switched off without a blow, so health stays at 5 with four parts left. Four blows
  // use those up and leave health at 1, because health counts blows and not standing parts.
  parts[0]->SetActive(false);
  tower->DestroyPart();
  EXPECT_FALSE(parts[1]->activeSelf()) << "the first part still standing goes";
  EXPECT_EQ(tower->health(), 4);
  tower->DestroyPart();
  tower->DestroyPart();
  tower->DestroyPart();
  EXPECT_EQ(tower->health(), 1);
  tower->DestroyPart();
  EXPECT_EQ(tower->health(), 1) << "no part left standing to knock off";

  // Restore switches on the whole list, including the roof that no blow removed.
  tower->Restore();
  EXPECT_EQ(tower->health(), tower->maxHealth());
  for (auto* part : parts) EXPECT_TRUE(part->activeSelf()) << part->name() << " is back, whatever took it";
}

TEST(ProtectObjectiveWithoutParts, StartsDownAndIgnoresEveryBlow) {
  // Built as a local object because this level needs a different tower from the one in the fixture
  // class.
  level_test::LevelFixture level(1, R"(, {"name": "Tower", "components": [{"type": "ProtectObjective"}]})");
  level.BootLevel();
  ProtectObjective& tower = *ProtectObjective::instance;
  // Health is already 0 here, yet the level fails on the blow that brings a tower down, not on the
  // value itself.
  EXPECT_EQ(tower.health(), 0);
  tower.DestroyPart();
  EXPECT_EQ(level.game().state(), Game::GameState::Play) << "an empty tower does not fail the level";
}

}  // namespace
