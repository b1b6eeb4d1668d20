// The victory and defeat panels on the real engine, the real scene flow and the
// local ad network with short ads: the balance shown from before the level and
// counted up under flying coins, the x2 and x3 offers each saved at once, the
// level change that keeps or moves on the level, and the interstitial every
// third level change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/ads/MediationProvider.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"
#include "game/player/PlayerController.h"
#include "game/ui/UILevel.h"
#include "game/ui/UIPanelDefeat.h"
#include "game/ui/UIPanelLevelEnd.h"
#include "game/ui/UIPanelVictory.h"
#include "game/ui/UITravelCoin.h"
#include "sdk/ads/AdNetwork.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/core/GameCoreFixture.h"
#include "tests/game/ui/LevelPlayerContent.h"
#include "tests/game/ui/LevelUiContent.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// One of the twin panels, written once for both: `own` is the victory panel's
// level label or the defeat panel's tower line, `change` its level button.
std::string Panel(const std::string& kind, const std::string& own, const std::string& change) {
  const std::string p = "UI/" + kind;
  const auto label = [](const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Text"}]})";
  };
  const auto button = [](const std::string& name, bool active) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "RectTransform"}, {"type": "Button"},
              {"type": "UIGenericButton", "buttonName": ")" + name + R"("}]})";
  };
  const std::string ownField = kind == "Victory" ? "tmpLevel" : "tmpTextDefeat";
  const std::string changeField = kind == "Victory" ? "nextLevelButton" : "retryButton";
  return R"({"name": ")" + kind + R"(", "active": false, "components": [{"type": "RectTransform"},
      {"type": "UIPanel)" + kind + R"(", ")" + ownField + R"(": ")" + p + "/" + own + R"(",
       "tmpPlayerCoins": ")" + p + R"(/Balance", "tmpLevelCoins": ")" + p + R"(/LevelCoins",
       "coinsPanel": ")" + p + R"(/Balance", "travelCoinTemplate": "TravelCoin",
       "doubledImage": ")" + p + R"(/Doubled", "tripledImage": ")" + p + R"(/Tripled",
       "multiplyX2Button": ")" + p + R"(/X2", "multiplyX3Button": ")" + p + R"(/X3",
       ")" + changeField + R"(": ")" + p + "/" + change + R"("}],
    "children": [)" + label(own) + "," + label("Balance") + "," + label("LevelCoins") + R"(,
      {"name": "Doubled", "active": false}, {"name": "Tripled", "active": false},
      )" + button("X2", true) + "," + button("X3", false) + "," + button(change, true) + "]}";
}

class UIPanelLevelEndTest : public ::testing::Test, public GameCoreFixture {
 protected:
  UIPanelLevelEndTest() {
    sdk::AdNetwork::Agent().Reset();
    MediationProvider::started = false;
    MediationProvider::eventISAvailable = false;
    MediationProvider::eventVRAvailable = false;
    Ads(sdk::AdFill::Fill);
    level_ui_test::WritePanel(world);
    world.engine().sceneLoaded.Subscribe([this](const engine::Scene&, engine::LoadSceneMode) { ++loads; });
    world.Template("Global", R"({"name": "Global", "components": [{"type": "Global"}],
      "children": [{"name": "GameMain", "components": [{"type": "GameMain"}]},
                   {"name": "Analytics", "components": [{"type": "AnalyticsController"}]},
                   {"name": "Ads", "components": [{"type": "AdManager"}]}]})");
    world.Scene("LevelScene", R"({"objects": [
      {"name": "Game", "components": [{"type": "Game"}]},
      )" + level_test::PlayerObject() + R"(]})");
    // The coin's first child flies; the balance sits where the coins land.
    world.Template("TravelCoin", R"({"name": "TravelCoin", "active": false,
      "components": [{"type": "RectTransform"}, {"type": "UITravelCoin"}],
      "children": [{"name": "Coin", "components": [{"type": "RectTransform", "anchoredPosition": [0, -600]}]}]})");
    world.Scene("UILevelScene", R"({"objects": [{"name": "UI",
      "components": [{"type": "UILevel", "panelInGame": "UI/InGame", "panelDefeat": "UI/Defeat",
                      "panelVictory": "UI/Victory", "panelRevive": "UI/Revive", "panelMain": "UI/Main"}],
      "children": [{"name": "Main"}, {"name": "InGame", "active": false}, {"template": "PanelRevive", "name": "Revive"},
        )" + Panel("Victory", "Level", "Next") + "," + Panel("Defeat", "TowerFell", "Retry") + "]}]}");
  }
  ~UIPanelLevelEndTest() override { sdk::AdNetwork::Agent().Reset(); }

  int loads = 0;  // scenes loaded

  // Short ads that close themselves as soon as they may.
  static void Ads(sdk::AdFill fill) { sdk::AdNetwork::Agent().Configure(AdsFixture::Fast(fill)); }

  // A returning player at `level` with `coins`, playing.
  void PlayAt(int level, int coins) {
    prefs.SetInt(User::keyLevel, level);
    prefs.SetInt(User::keyCurrency, coins);
    world.engine().Boot("LoaderScene");
    // The machine may have no network; the local network answers regardless.
    AdManager& ads = *world.engine().FindObject("Ads")->GetComponent<AdManager>();
    ads.manager(std::make_unique<MediationProvider>(ads, [] { return true; }));
    world.RunFor(1.6f, kDt);
    world.Step(2, kDt);
    Game::Instance().StartLevel();
    world.Step(1, kDt);
  }
  // The level ends with `coins` earned: won, or lost with the tower.
  void EndLevel(bool won, int coins) {
    PlayerController::Instance().realCoins(coins);
    if (won) {
      Game::Instance().LevelCompleted();
      world.RunFor(UILevel::kVictoryDelay + 2 * kDt, kDt);
    } else {
      Game::Instance().LevelFailed();
      world.Step(3, kDt);  // the panel comes up a frame later and starts on the next
    }
  }
  // After a level change (and its advert): the level and its UI load, and the
  // level waits behind its start screen; play it.
  void PlayOn() {
    const int before = loads;
    for (int i = 0; i < 600 && loads < before + 2; ++i) world.Step(1, kDt);
    ASSERT_EQ(loads, before + 2) << "the level and its UI loaded again";
    world.Step(2, kDt);
    Game::Instance().StartLevel();
    world.Step(1, kDt);
  }

  engine::SceneObject& Ui(const std::string& path) { return world.engine().FindObject("UI")->node().Find(path)->sceneObject(); }
  std::string Text(const std::string& path) { return Ui(path).GetComponent<engine::Text>()->text(); }
  bool Shown(const std::string& path) { return Ui(path).activeSelf(); }
  // A tap on a button, then its press animation's beat.
  void Tap(const std::string& path) {
    Ui(path).GetComponent<engine::Button>()->onClick.Invoke();
    world.RunFor(UIGenericButton::kPressSeconds + kDt, kDt);
  }
  // Long enough for a short video, or an interstitial, to have played and closed.
  void WaitForAd() { world.RunFor(1.5f, kDt); }
  UIPanelVictory& victory() { return *Ui("Victory").GetComponent<UIPanelVictory>(); }
  int Flying() {
    int n = 0;
    for (engine::Node* child : Ui("Victory").node().children()) {
      const UITravelCoin* coin = child->sceneObject().GetComponent<UITravelCoin>();
      n += coin && child->sceneObject().activeSelf() ? 1 : 0;
    }
    return n;
  }
  int SavedLines() {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text.rfind("USER SAVED: ", 0) == 0 ? 1 : 0;
    return n;
  }
  int Logged(const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text == text ? 1 : 0;
    return n;
  }
};

TEST_F(UIPanelLevelEndTest, TheBalanceCountsUpFromBeforeTheLevelWhenTheFirstCoinArrives) {
  PlayAt(4, 500);
  EndLevel(true, 30);
  EXPECT_EQ(User::user().currency, 530) << "the level saved its coins before the panel showed";
  EXPECT_EQ(Text("Victory/Level"), "LEVEL 4");
  EXPECT_EQ(Text("Victory/Balance"), "500") << "the balance before the level";
  EXPECT_EQ(Text("Victory/LevelCoins"), "30");
  EXPECT_EQ(Flying(), 0);

  // 1.5 s later the coins fly; the balance waits for the first to land (half a
  // second at the soonest), then counts in a second.
  world.RunFor(UIPanelLevelEnd::kRewardDelay + 0.1f, kDt);
  EXPECT_GE(Flying(), 1);
  world.RunFor(0.3f, kDt);
  EXPECT_EQ(Text("Victory/Balance"), "500");
  EXPECT_GE(Flying(), 5) << "a burst, not one coin";
  bool between = false;
  for (int i = 0; i < 120 && Text("Victory/Balance") != "530"; ++i) {
    world.Step(1, kDt);
    const int shown = std::stoi(Text("Victory/Balance"));
    EXPECT_GE(shown, 500);
    EXPECT_LE(shown, 530);
    between = between || (shown > 500 && shown < 530);
  }
  EXPECT_TRUE(between) << "it counts, rather than jumping";
  EXPECT_EQ(Text("Victory/Balance"), "530");
  world.RunFor(1.0f, kDt);
  EXPECT_EQ(Flying(), 0) << "every coin is put away once it arrived";
}

TEST_F(UIPanelLevelEndTest, ALevelWithoutCoinsShowsTheSavedBalanceAndFliesNothing) {
  PlayAt(2, 7);
  EndLevel(true, 0);
  EXPECT_EQ(Text("Victory/Balance"), "007");
  EXPECT_EQ(Text("Victory/LevelCoins"), "0");
  world.RunFor(3.0f, kDt);
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(Text("Victory/Balance"), "007");
  // A x2 video still flies a burst, adding nothing.
  Tap("Victory/X2");
  WaitForAd();
  EXPECT_TRUE(victory().doubled());
  EXPECT_EQ(User::user().currency, 7);
}

TEST_F(UIPanelLevelEndTest, X2ThenX3OnTopEachSavedAtOnceAndNothingAfter) {
  PlayAt(3, 500);
  EndLevel(true, 30);
  const int saves = SavedLines();
  EXPECT_TRUE(Shown("Victory/X2"));
  EXPECT_FALSE(Shown("Victory/X3"));

  Tap("Victory/X2");
  Tap("Victory/X2");  // a second tap while its video plays is paid by nothing
  WaitForAd();
  EXPECT_EQ(User::user().currency, 590);
  EXPECT_EQ(Text("Victory/LevelCoins"), "60");
  EXPECT_EQ(SavedLines(), saves + 1) << "saved at once";
  EXPECT_FALSE(Shown("Victory/X2"));
  EXPECT_TRUE(Shown("Victory/X3"));
  EXPECT_TRUE(Shown("Victory/Doubled"));
  EXPECT_FALSE(Shown("Victory/Tripled"));
  EXPECT_EQ(GameMain::Instance().PlaysWithoutAds, 0) << "a video press restarts the interstitial count";

  world.RunFor(UIGenericButton::kAppearSeconds, kDt);
  Tap("Victory/X3");
  WaitForAd();
  EXPECT_EQ(User::user().currency, 770);
  EXPECT_EQ(Text("Victory/LevelCoins"), "180");
  EXPECT_EQ(SavedLines(), saves + 2);
  EXPECT_FALSE(Shown("Victory/X3"));
  EXPECT_FALSE(Shown("Victory/Doubled"));
  EXPECT_TRUE(Shown("Victory/Tripled"));

  // Nothing more: another success, or a x2 press, changes nothing.
  victory().DoubleCoins();
  Ui("Victory/X2").SetActive(true);
  Tap("Victory/X2");
  WaitForAd();
  EXPECT_EQ(User::user().currency, 770);
  EXPECT_EQ(SavedLines(), saves + 2);
  world.RunFor(3.0f, kDt);
  EXPECT_EQ(Text("Victory/Balance"), "770");
}

TEST_F(UIPanelLevelEndTest, APaidVideoLeavesThePanelsLifeTokenHeldAsBefore) {
  // The video's reward callback holds the panel weakly; once the video is over
  // every hold it took is given back, and none twice: a token released once too
  // often is freed while its subscriptions still hold it, and the panel's teardown
  // reads freed memory.
  PlayAt(3, 500);
  EndLevel(true, 30);
  world.RunFor(3.0f, kDt);  // the count-up, and what it held, is over
  const long before = victory().lifeToken().use_count();
  Tap("Victory/X2");
  WaitForAd();
  ASSERT_EQ(User::user().currency, 590) << "the video paid";
  EXPECT_EQ(victory().lifeToken().use_count(), before);
}

TEST_F(UIPanelLevelEndTest, AVideoThatDoesNotPayChangesNothingAndAnX3PressFirstGrantsX2) {
  PlayAt(3, 100);
  EndLevel(false, 10);
  // A viewer who closes the video early earns nothing.
  Ads(sdk::AdFill::Skip);
  Tap("Defeat/X2");
  WaitForAd();
  EXPECT_EQ(User::user().currency, 110);
  EXPECT_TRUE(Shown("Defeat/X2")) << "the offer stays open";
  EXPECT_FALSE(Ui("Defeat").GetComponent<UIPanelDefeat>()->doubled());
  // A x3 button left showing by content grants the first bonus, not the second.
  Ads(sdk::AdFill::Fill);
  Ui("Defeat/X3").SetActive(true);
  world.Step(1, kDt);
  Tap("Defeat/X3");
  WaitForAd();
  EXPECT_EQ(User::user().currency, 130);
  EXPECT_TRUE(Ui("Defeat").GetComponent<UIPanelDefeat>()->doubled());
  EXPECT_FALSE(Ui("Defeat").GetComponent<UIPanelDefeat>()->tripled());
}

TEST_F(UIPanelLevelEndTest, TheDefeatPanelSpeaksOfTheTowerOnlyWhenTheTowerFell) {
  struct Case {
    const char* what;
    bool knockedOut;
    bool towerLine;
  } const cases[] = {{"the tower fell", false, true}, {"the player was knocked out", true, false}};
  PlayAt(2, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != &cases[0]) {
      Tap("Defeat/Retry");
      PlayOn();
    }
    if (c.knockedOut) PlayerController::Instance().CurrentState(PlayerController::State::Dead);
    // The revive offer first, then its countdown runs out.
    Game::Instance().PlayerFail(c.knockedOut);
    world.RunFor(UILevel::kReviveDelay + 0.1f, kDt);
    Game::Instance().LevelFailed();
    world.Step(3, kDt);
    EXPECT_EQ(Shown("Defeat/TowerFell"), c.towerLine);
  }
}

TEST_F(UIPanelLevelEndTest, RetryKeepsTheLevelNextLevelMovesOnAndEveryThirdChangeShowsAnInterstitial) {
  PlayAt(5, 0);
  GameMain& main = GameMain::Instance();
  EXPECT_EQ(main.PlaysWithoutAds, 3) << "as a run starts";
  // Each step: how the level ended, the level it goes to, and whether an
  // interstitial came before it. The first change of a run shows one; then every third.
  struct Step {
    bool won;
    int level;
    int count;  // level changes counted without an advert, as logged
    bool interstitial;
  } const steps[] = {
      {true, 6, 4, true}, {false, 6, 1, false}, {true, 7, 2, false}, {false, 7, 3, true}, {true, 8, 1, false}};
  int interstitials = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.level);
    EndLevel(s.won, 0);
    const std::string button = s.won ? "Victory/Next" : "Defeat/Retry";
    const std::string checking = "Checking if showing interstitial " + std::to_string(s.count);
    const int before = Logged("Calling showing interstitial"), checked = Logged(checking);
    Ui(button).GetComponent<engine::Button>()->onClick.Invoke();
    Ui(button).GetComponent<engine::Button>()->onClick.Invoke();  // a double tap changes level once
    EXPECT_EQ(Logged(checking) - checked, s.won ? 1 : 0);
    EXPECT_EQ(main.PlaysWithoutAds, s.interstitial ? 0 : s.count);
    if (s.interstitial) {
      ++interstitials;
      const int before = loads;
      world.RunFor(0.2f, kDt);
      EXPECT_EQ(loads, before) << "the level waits for the advert";
    }
    PlayOn();
    EXPECT_EQ(main.currentLevel(), s.level);
    EXPECT_EQ(Logged("Calling showing interstitial") - before, s.won && s.interstitial ? 1 : 0)
        << "the victory panel's lines only";
  }
  EXPECT_EQ(Logged("AFter Calling showing interstitial"), 1);
  int shown = 0;
  for (const auto& line : log.lines()) shown += line.text == "Going to show manager interstitial" ? 1 : 0;
  EXPECT_EQ(shown, interstitials);

  // A multiply press restarts the count: the next two changes show none, the third does.
  EndLevel(true, 5);
  Tap("Victory/X2");
  WaitForAd();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) EndLevel(true, 0);
    Ui("Victory/Next").GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(main.PlaysWithoutAds, i < 2 ? i + 1 : 0);
    PlayOn();
  }
}

TEST(UIPanelLevelEndCount, RoundsToTheNearestCoinHalvesToEven) {
  struct Case {
    int from, delta;
    float progress;
    int shown;
  } const cases[] = {
      {500, 30, 0.0f, 500}, {500, 30, 1.0f, 530}, {500, 30, 0.5f, 515},
      {0, 5, 0.5f, 2},      // 2.5 goes to the even 2
      {0, 7, 0.5f, 4},      // 3.5 goes to the even 4
      {10, 3, 0.3f, 11},    // 0.9 rounds up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UIPanelLevelEnd::CountedBalance(c.from, c.delta, c.progress), c.shown)
        << c.from << " + " << c.delta << " x " << c.progress;
  }
}

}  // namespace
