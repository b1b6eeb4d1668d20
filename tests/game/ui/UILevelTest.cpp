// The level's UI on the real engine and the real scene flow: the start screen a
// returning player sees, the host switching panels on the level's events after
// their delays, and the heads-up display following the player, the tower and the
// kills.

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"
#include "game/player/PlayerController.h"
#include "game/titans/ProtectObjective.h"
#include "game/ui/UIGenericButton.h"
#include "game/ui/UILevel.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPanelInGame.h"
#include "tests/game/core/GameCoreFixture.h"
#include "tests/game/ui/LevelUiContent.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A hit state for the HUD's animators, so a test can see which ones played.
const char* kHitMachine = R"({"defaultState": "Idle", "states": [{"name": "Idle"},
  {"name": "GetHit", "loop": false, "clip": {"length": 0.3, "curves": []}}]})";
const char* kPanelMachine = R"({"defaultState": "Idle", "states": [{"name": "Idle"},
  {"name": "Leave", "loop": false, "clip": {"length": 0.25, "curves": []}}]})";

class UILevelTest : public ::testing::Test, public GameCoreFixture {
 protected:
  UILevelTest() {
    world.WriteFile("assets/ui/Hit.json", kHitMachine);
    world.WriteFile("assets/ui/Panel.json", kPanelMachine);
    level_ui_test::WriteLevel(world);
    level_ui_test::WritePanel(world);
    const auto image = [](const char* name) {
      return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Image", "imageType": "Filled"}]})";
    };
    const auto label = [](const char* name) {
      return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Text"}]})";
    };
    const auto hit = [](const char* name) {
      return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Animator", "controller": "ui/Hit"}]})";
    };
    world.Scene("UILevelScene", R"({"objects": [{"name": "UI",
      "components": [{"type": "UILevel", "panelInGame": "UI/InGame", "panelDefeat": "UI/Defeat",
                      "panelVictory": "UI/Victory", "panelRevive": "UI/Revive", "panelMain": "UI/Main"}],
      "children": [
        {"name": "Main", "components": [{"type": "Animator", "controller": "ui/Panel"}, {"type": "UIMainMenu", "tmpLevelA": "UI/Main/LevelA",
           "tmpLevelB": "UI/Main/LevelB", "logo": "UI/Main/Logo", "buttonPlay": "UI/Main/Play",
           "tmpCoins": "UI/Main/Coins"}],
         "children": [)" + label("LevelA") + "," + label("LevelB") + "," + label("Coins") +
                                          R"(, {"name": "Logo"},
           {"name": "Play", "components": [{"type": "Button"}, {"type": "UIGenericButton", "buttonName": "Play"}]}]},
        {"name": "InGame", "active": false, "components": [{"type": "UIPanelInGame",
           "healthBar": "UI/InGame/Health", "afterDamageHealthBar": "UI/InGame/HealthTrail",
           "objectiveBar": "UI/InGame/Tower", "afterDamageObjectiveBar": "UI/InGame/TowerTrail",
           "afterDamageSpeed": 3, "tmpCoins": "UI/InGame/Coins", "tmpTitanCount": "UI/InGame/Titans",
           "vfxGetHurtAnimator": "UI/InGame/Hurt", "healthBarAnimator": "UI/InGame/HealthHit",
           "objectiveBarAnimator": "UI/InGame/TowerHit"}],
         "children": [)" + image("Health") + "," + image("HealthTrail") + "," + image("Tower") + "," +
                                          image("TowerTrail") + "," + label("Coins") + "," + label("Titans") + "," +
                                          hit("Hurt") + "," + hit("HealthHit") + "," + hit("TowerHit") + R"(]},
        {"template": "PanelRevive", "name": "Revive"}, {"name": "Victory", "active": false},
        {"name": "Defeat", "active": false}]}]})");
  }

  // A returning player at `level` with `coins`: start-up, then the level waits.
  void ReturnAt(int level, int coins) {
    prefs.SetInt(User::keyLevel, level);
    prefs.SetInt(User::keyCurrency, coins);
    world.engine().Boot("LoaderScene");
    world.RunFor(1.6f, kDt);
    world.Step(2, kDt);
  }
  UILevel& host() { return *UILevel::Instance.get(); }
  engine::SceneObject& Ui(const std::string& path) { return world.engine().FindObject("UI")->node().Find(path)->sceneObject(); }
  engine::Text& Label(const std::string& path) { return *Ui(path).GetComponent<engine::Text>(); }
  float Fill(const std::string& path) { return Ui(path).GetComponent<engine::Image>()->fillAmount(); }
  void TapPlay() { Ui("Main/Play").GetComponent<engine::Button>()->onClick.Invoke(); }
  // A tap on play, then the start screen's leaving.
  void PressPlay() {
    TapPlay();
    world.RunFor(UIMainMenu::kLeaveSeconds + kDt, kDt);
  }
};

TEST_F(UILevelTest, AReturningPlayerSeesTheLevelAndTheBalanceAndPlayStartsTheLevel) {
  ReturnAt(4, 250);
  Game& game = Game::Instance();
  EXPECT_EQ(game.state(), Game::GameState::Idle) << "the level waits behind the start screen";
  EXPECT_EQ(host().shownPanel(), "Main");
  EXPECT_EQ(Label("Main/LevelA").text(), "LEVEL 4");
  EXPECT_EQ(Label("Main/LevelB").text(), "LEVEL 4");
  EXPECT_EQ(Label("Main/Coins").text(), "250");
  // The first start screen of a run carries the logo and the first label.
  EXPECT_TRUE(Ui("Main/Logo").activeSelf());
  EXPECT_TRUE(Ui("Main/LevelA").activeSelf());
  EXPECT_FALSE(Ui("Main/LevelB").activeSelf());

  // The start screen leaves, then the level starts, once however often play is tapped.
  TapPlay();
  world.RunFor(UIMainMenu::kLeaveSeconds - 3 * kDt, kDt);
  TapPlay();
  EXPECT_EQ(game.state(), Game::GameState::Idle);
  EXPECT_EQ(host().shownPanel(), "Main");
  world.RunFor(4 * kDt, kDt);
  EXPECT_EQ(game.state(), Game::GameState::Play);
  EXPECT_EQ(host().shownPanel(), "InGame");
  world.RunFor(1.0f, kDt);
  ASSERT_EQ(sdk::SocialSdk::sent().size(), 1u);
  EXPECT_EQ(sdk::SocialSdk::sent()[0].name, "fb_level_started");

  // The next level's start screen has no logo, and a short balance keeps three digits.
  User::user().currency = 7;
  GameMain::Instance().GoToNextLevel();
  world.Step(3, kDt);
  EXPECT_EQ(Game::Instance().state(), Game::GameState::Idle);
  EXPECT_EQ(host().shownPanel(), "Main");
  EXPECT_FALSE(Ui("Main/Logo").activeSelf());
  EXPECT_FALSE(Ui("Main/LevelA").activeSelf());
  EXPECT_TRUE(Ui("Main/LevelB").activeSelf());
  EXPECT_EQ(Label("Main/LevelB").text(), "LEVEL 5");
  EXPECT_EQ(Label("Main/Coins").text(), "007");
}

TEST_F(UILevelTest, EachEndOfPlayPanelComesUpAfterItsDelayHidingTheOthers) {
  struct Case {
    const char* event;
    float delay;  // seconds of game time; 0 for the next frame
    const char* panel;
  } const cases[] = {
      {"onDead(true)", UILevel::kReviveDelay, "Revive"},
      {"onDead(false)", UILevel::kReviveDelay, "Revive"},
      {"onLevelCompleted", UILevel::kVictoryDelay, "Victory"},
      {"onLevelFailed", 0.0f, "Defeat"},
  };
  ReturnAt(2, 0);
  PressPlay();
  Game& game = Game::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    host().InGameUI();
    const std::string event = c.event;
    if (event == "onDead(true)") game.onDead(true);
    if (event == "onDead(false)") game.onDead(false);
    if (event == "onLevelCompleted") game.onLevelCompleted();
    if (event == "onLevelFailed") game.onLevelFailed();
    EXPECT_EQ(host().shownPanel(), "InGame") << "nothing changes at once";
    if (c.delay > 0.0f) {
      world.RunFor(c.delay - 3 * kDt, kDt);
      EXPECT_EQ(host().shownPanel(), "InGame") << "still before the delay";
      world.RunFor(4 * kDt, kDt);
    } else {
      world.Step(1, kDt);
    }
    EXPECT_EQ(host().shownPanel(), c.panel);
  }
  game.onRevive();
  EXPECT_EQ(host().shownPanel(), "InGame") << "a revive returns to the HUD at once";
}

TEST_F(UILevelTest, AKnockOutAndThenTheWinningKillOfferNoReviveButTheVictory) {
  ReturnAt(2, 0);
  PressPlay();
  Game& game = Game::Instance();
  game.PlayerFail(true);
  game.LevelCompleted();
  world.RunFor(UILevel::kReviveDelay + 4 * kDt, kDt);
  EXPECT_EQ(host().shownPanel(), "InGame") << "no offer over a won level";
  world.RunFor(UILevel::kVictoryDelay - UILevel::kReviveDelay, kDt);
  EXPECT_EQ(host().shownPanel(), "Victory");
}

TEST_F(UILevelTest, AUiLoadedOverALevelInPlayShowsTheHudAtOnce) {
  ReturnAt(2, 0);
  PressPlay();
  // The same level's UI again, loaded while the level plays.
  world.engine().LoadScene("UILevelScene", engine::LoadSceneMode::Additive);
  world.Step(2, kDt);
  EXPECT_EQ(host().shownPanel(), "InGame");
}

TEST_F(UILevelTest, TheHudFollowsHealthTheTowerCoinsAndKills) {
  ReturnAt(3, 0);
  PressPlay();
  PlayerController& player = PlayerController::Instance();
  ProtectObjective& tower = *ProtectObjective::instance.get();
  world.Step(1, kDt);
  EXPECT_FLOAT_EQ(Fill("InGame/Health"), 1.0f);
  EXPECT_EQ(Label("InGame/Coins").text(), "00");
  EXPECT_EQ(Label("InGame/Titans").text(), "0/0");

  // Health reads out of 100, whatever it is.
  struct HealthCase {
    float health, fill;
  } const healths[] = {{35, 0.35f}, {-10, 0.0f}, {150, 1.0f}};
  for (const HealthCase& c : healths) {
    player.Health(c.health);
    world.Step(1, kDt);
    EXPECT_FLOAT_EQ(Fill("InGame/Health"), c.fill) << "health " << c.health;
  }

  // The trailing bar slides after the main one instead of jumping.
  player.Health(100);
  world.RunFor(3.0f, kDt);
  player.Health(40);
  world.Step(1, kDt);
  EXPECT_FLOAT_EQ(Fill("InGame/Health"), 0.4f);
  EXPECT_GT(Fill("InGame/HealthTrail"), 0.9f);
  world.RunFor(2.0f, kDt);
  EXPECT_NEAR(Fill("InGame/HealthTrail"), 0.4f, 0.01f);

  // A blow on the player plays both of its hit states; one on the tower, the tower's.
  auto state = [&](const char* path) { return Ui(path).GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0); };
  player.onRecieveDamage(25);
  EXPECT_TRUE(state("InGame/HealthHit").IsName("GetHit"));
  EXPECT_TRUE(state("InGame/Hurt").IsName("GetHit"));
  EXPECT_FALSE(state("InGame/TowerHit").IsName("GetHit"));
  tower.DestroyPart();
  world.Step(1, kDt);
  EXPECT_TRUE(state("InGame/TowerHit").IsName("GetHit"));
  EXPECT_FLOAT_EQ(Fill("InGame/Tower"), 0.75f) << "three of four parts left";
  EXPECT_GT(Fill("InGame/TowerTrail"), 0.9f);

  struct CoinCase {
    int coins;
    const char* shown;
  } const coins[] = {{5, "05"}, {42, "42"}, {120, "120"}};
  for (const CoinCase& c : coins) {
    player.uiCoins(c.coins);
    world.Step(1, kDt);
    EXPECT_EQ(Label("InGame/Coins").text(), c.shown);
  }
  Game::Instance().titansKilled(2);
  world.Step(1, kDt);
  EXPECT_EQ(Label("InGame/Titans").text(), "2/0");
}

TEST(UIPanelInGameTrail, ChasesItsBarWithoutPassingItAndStaysWithoutSpeed) {
  struct Case {
    float current, target, dt, speed, next;
  } const cases[] = {
      {1.0f, 0.4f, 0.1f, 0.0f, 1.0f},   // no catch-up speed: it never moves
      {1.0f, 0.4f, 0.1f, 5.0f, 0.7f},   // half the way in a frame
      {1.0f, 0.4f, 0.5f, 5.0f, 0.4f},   // a long frame lands on the bar, not past it
      {0.2f, 1.0f, 0.1f, 5.0f, 0.6f},   // after a revive it slides up
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(UIPanelInGame::Trail(c.current, c.target, c.dt, c.speed), c.next)
        << c.current << " -> " << c.target << " at " << c.speed << "/s";
  }
}

}  // namespace
