// The level controller on the real engine: layouts, the start, Titans and
// victory, failure, revival, final defeat, coins and the two cameras.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"
#include "game/presentation/EasyVirtualParent.h"
#include "tests/game/core/LevelFixture.h"

namespace {

using level_test::LevelFixture;
using level_test::TestPlayer;

// Checks how a level picks its layout, then plays whole levels on a real engine, from the start
// through deaths and revives to victory or defeat. Layout choice is a static function tested by
// itself. The other tests boot a level, act on its player and Titans, and read the outcome from
// the game's state, its events, the saved preferences, the test player's recorded calls and the
// analytics sent. Subscribing needs a live Game, so Listen comes after the boot and misses what
// happened during it. Delays are counted in frames, 60 to the second.
TEST(GameLayoutIndex, FollowsTheLevelNumberOrTheFixedLayout) {
  struct Case {
    int defaultLevel, level, layouts, index;
  } const cases[] = {
      {-1, 1, 5, 0}, {-1, 3, 5, 2}, {-1, 5, 5, 4},  // level n plays layout n - 1
      {0, 9, 5, 0},  {0, 1, 5, 0},  {3, 1, 5, 3},   // a fixed layout whatever the level
      {-1, 2, 1, 0},                                // one layout: nothing else to replay
  };
  engine::RandomSource random(7);
  for (const Case& c : cases) {
    // In the last case level 2 would want index 1, past the single layout. The replay range from 1
    // to layouts - 1 is then empty, and the answer must be 0 rather than a random pick.
    EXPECT_EQ(Game::LayoutIndex(c.defaultLevel, c.level, c.layouts, random), c.index)
        << "defaultLevel " << c.defaultLevel << ", level " << c.level << ", " << c.layouts << " layouts";
  }
}

TEST(GameLayoutIndex, BeyondTheDesignedLevelsReplaysAnyLayoutButTheFirst) {
  engine::RandomSource random(7);
  std::set<int> seen;
  // Level 7 wants index 6 of 5 layouts, so each call draws from 1 to 4. Two hundred draws are
  // plenty to meet all four, and the fixed seed makes every run draw the same.
  for (int i = 0; i < 200; ++i) seen.insert(Game::LayoutIndex(-1, 7, 5, random));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
  seen.clear();
  // Here the fixed layout 7 is past the end while level 1 itself would fit, so the fixed layout
  // decides and the level is not used as a fallback.
  for (int i = 0; i < 50; ++i) seen.insert(Game::LayoutIndex(7, 1, 5, random));
  EXPECT_EQ(seen.count(0), 0u) << "a fixed layout past the end replays the same way";
}

class GameTest : public ::testing::Test, public LevelFixture {
 protected:
  // The number of Titans is fixed when LevelFixture is constructed. TEST_F constructs its fixture
  // without arguments, so another number needs a derived class.
  explicit GameTest(int titans = 1) : LevelFixture(titans) {}
  std::vector<std::string> events;
  // Records each event as text, so that one comparison checks which events came, how often and in
  // what order. It subscribes to the current Game; after another boot it has to be called again.
  void Listen() {
    Game& g = game();
    g.onLevelStart.Subscribe([this] { events.push_back("start"); });
    g.onDead.Subscribe([this](bool dead) { events.push_back(dead ? "dead(true)" : "dead(false)"); });
    g.onRevive.Subscribe([this] { events.push_back("revive"); });
    g.onLevelFailed.Subscribe([this] { events.push_back("failed"); });
    g.onLevelCompleted.Subscribe([this] { events.push_back("completed"); });
  }
  // The default of -1 tells a value that was never saved from a saved one. It reads the store
  // itself, not the User object in memory.
  int SavedCurrency() const { return prefs.GetInt(User::keyCurrency, -1); }
  int SavedLevel() const { return prefs.GetInt(User::keyLevel, -1); }
};

class GameWithThreeTitans : public GameTest {
 protected:
  GameWithThreeTitans() : GameTest(3) {}
};

TEST_F(GameTest, ALevelReachedFromStartUpPlacesTheLayoutAndWaitsBehindTheStartScreen) {
  // The saved level has to be in the store before the boot. Level 3 then plays index 2, hence
  // Layout2 below.
  prefs.SetInt(User::keyLevel, 3);
  world.engine().Boot("LoaderScene");
  world.Step(91);
  ASSERT_EQ(GameMain::Instance().currentLevel(), 3);
  engine::SceneObject* layout = game().levelInstance();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->name(), "Layout2");
  EXPECT_EQ(layout->node().parent(), &Find("LevelRoot")->node());
  EXPECT_FALSE(layout->node().Find("PlayerStartPoint")->sceneObject().activeSelf()) << "the marker is not shown";

  TestPlayer& p = player();
  EXPECT_TRUE(p.sceneObject().activeSelf());
  EXPECT_NEAR(p.node().position().x, 20.0f, 1e-4f);
  EXPECT_NEAR(p.node().eulerAngles().y, 90.0f, 1e-3f);
  // The player is placed before being told to wait. A level that starts by itself has StartLevel
  // in the second place instead.
  EXPECT_EQ(p.calls, (std::vector<std::string>{"SetTransform", "WaitForStartLevel"}));
  world.Step(30);
  EXPECT_EQ(game().state(), Game::GameState::Idle) << "it waits for the play button";
  EXPECT_TRUE(sdk::SocialSdk::sent().empty());

  Listen();
  // Set to true first, so that the check below proves StartLevel clears it.
  User::user().currentSessionFirstRun = true;
  game().StartLevel();
  EXPECT_EQ(game().state(), Game::GameState::Play);
  EXPECT_FALSE(User::user().currentSessionFirstRun);
  EXPECT_EQ(p.calls.back(), "StartLevel");
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  ASSERT_EQ(sdk::SocialSdk::sent().size(), 1u);
  EXPECT_EQ(sdk::SocialSdk::sent()[0].name, "fb_level_started");
}

TEST_F(GameTest, ALevelStartedInItsOwnSceneStartsByItself) {
  BootLevel();
  EXPECT_EQ(game().state(), Game::GameState::Play);
  EXPECT_EQ(player().calls, (std::vector<std::string>{"SetTransform", "StartLevel"}));
  EXPECT_EQ(game().levelInstance()->name(), "Layout0");
}

TEST_F(GameTest, ALevelReachedFromTheTutorialStartsByItself) {
  world.engine().Boot("LoaderScene");
  world.Step(90);
  GameMain::Instance().GoToTutorial();
  world.Step();
  GameMain::Instance().GoToLevel(1);
  // The loop is bounded, so a transition that hangs fails the assert below instead of blocking the
  // run. The extra step after it gives the new level a frame to start.
  for (int i = 0; i < 10 && GameMain::Instance().transitioning(); ++i) world.Step();
  ASSERT_FALSE(GameMain::Instance().transitioning());
  world.Step();
  EXPECT_EQ(game().state(), Game::GameState::Play);
  EXPECT_EQ(player().calls, (std::vector<std::string>{"SetTransform", "StartLevel"}));
}

TEST_F(GameTest, WithLoadLevelsOffNothingIsPlacedAndThePlayerStays) {
  // Replaces the fixture's scene, so it must come before BootLevel. The layout is listed but
  // loadLevels is left out: nothing is placed, and the player gets no SetTransform and keeps x =
  // 4.
  world.Scene("LevelScene", R"({"objects": [
    {"name": "Game", "components": [{"type": "Game", "levels": ["Layout3"]}]},
    {"name": "Player", "position": [4, 0, 0], "components": [{"type": "TestPlayer"}]}]})");
  BootLevel();
  EXPECT_EQ(game().levelInstance(), nullptr);
  EXPECT_EQ(Find("Layout3"), nullptr);
  EXPECT_NEAR(player().node().position().x, 4.0f, 1e-5f);
  EXPECT_EQ(player().calls, (std::vector<std::string>{"StartLevel"}));
}

TEST_F(GameTest, ContentThatLoadsLevelsWithoutLayoutsIsRefused) {
  std::string file;
  const std::string error = world.SceneError(
      R"({"objects": [{"name": "Game", "components": [{"type": "Game", "loadLevels": true}]}]})", &file);
  EXPECT_NE(error.find(file), std::string::npos) << error;
  EXPECT_NE(error.find("Game"), std::string::npos) << error;
  EXPECT_NE(error.find("levels"), std::string::npos) << error;
  // loadLevels is left out here too, so layout names are checked even when none would be placed.
  const std::string missing =
      world.SceneError(R"({"objects": [{"name": "Game", "components": [{"type": "Game", "levels": ["Nowhere"]}]}]})");
  EXPECT_NE(missing.find("Nowhere"), std::string::npos) << "a layout that is no template is named: " << missing;
}

TEST_F(GameWithThreeTitans, TheThirdDeathCompletesTheLevelAndTheWinCameraFollowsASecondLater) {
  BootLevel();
  Listen();
  engine::SceneObject& followRig = *Find("FollowRig");
  ASSERT_EQ(game().titanAmount(), 3);
  // Coins picked up in the level stay with the player until it ends. Victory then adds them to the
  // currency and saves, giving the default plus 40.
  player().coins = 40;
  titan(0).Die();
  titan(1).Die();
  EXPECT_EQ(game().titansKilled(), 2);
  EXPECT_EQ(game().state(), Game::GameState::Play);
  EXPECT_EQ(SavedCurrency(), -1) << "nothing saved before the end";
  titan(2).Die();
  EXPECT_EQ(game().titansKilled(), 3);
  EXPECT_EQ(game().state(), Game::GameState::Success);
  // No \"start\" in the list, because the level had started before Listen subscribed.
  EXPECT_EQ(events, (std::vector<std::string>{"completed"}));
  EXPECT_EQ(SavedCurrency(), User::kDefaultCurrency + 40);
  EXPECT_EQ(SavedLevel(), 1) << "the level just won";
  EXPECT_FALSE(player().running);
  EXPECT_FALSE(player().input);
  EXPECT_EQ(sdk::SocialSdk::sent().back().name, "fb_level_completed");

  // Checked at frame 59 and again at frame 60, which pins the delay to one second from both sides.
  world.Step(59);
  EXPECT_EQ(Find("WinCamera"), nullptr);
  EXPECT_TRUE(followRig.activeSelf());
  world.Step(1);
  engine::SceneObject* win = Find("WinCamera");
  ASSERT_NE(win, nullptr) << "one second of real time after the victory";
  EXPECT_FALSE(followRig.activeSelf());
  const engine::Vec3 at = win->node().position();
  const engine::Vec3 expected = player().node().position();
  EXPECT_NEAR(at.x, expected.x, 1e-3f);
  EXPECT_NEAR(at.z, expected.z, 1e-3f);
  const engine::Vec3 angles = win->node().eulerAngles();
  EXPECT_NEAR(angles.y, 45.0f, 1e-2f) << "the follow camera's heading";
  EXPECT_NEAR(angles.x, 0.0f, 1e-2f) << "but not its pitch";

  // The player jumps 8 units at once. The camera gets half a second to catch up and may still
  // trail by up to 0.5.
  player().node().position(expected + engine::Vec3{0, 0, 8});
  world.Step(30);
  EXPECT_NEAR(win->node().position().z, expected.z + 8, 0.5f) << "the rig follows the player";
}

TEST_F(GameWithThreeTitans, ADestroyedTitanLeavesTheListAndVictoryNoLongerWaitsForIt) {
  BootLevel();
  // Destruction has two stages: the count drops at once, while the list keeps its entry until the
  // next frame tears the object down. Code that needs the number still in play should use
  // titanAmount(), not the list's size.
  engine::Destroy(titan(1).sceneObject());
  EXPECT_EQ(game().titanAmount(), 2) << "gone from the moment it is destroyed";
  world.Step();
  EXPECT_EQ(game().titans().size(), 2u) << "and out of the list once torn down";
  titan(0).Die();
  EXPECT_EQ(game().state(), Game::GameState::Play);
  // Two kills now match the two Titans left. The destroyed one counts neither as a kill nor as one
  // still to beat.
  titan(2).Die();
  EXPECT_EQ(game().state(), Game::GameState::Success);
  EXPECT_EQ(game().titansKilled(), 2);
}

TEST_F(GameTest, AKnockOutStopsThePlayerAndShowsTheLoseCameraASecondLaterUntilARevive) {
  BootLevel();
  Listen();
  engine::SceneObject& cam = *Find("Cam");
  engine::SceneObject& followRig = *Find("FollowRig");
  player().coins = 30;
  player().death();
  EXPECT_EQ(game().state(), Game::GameState::Revive);
  EXPECT_EQ(events, (std::vector<std::string>{"dead(true)"}));
  EXPECT_FALSE(player().running);
  EXPECT_FALSE(player().input);
  EXPECT_EQ(sdk::SocialSdk::sent().back().name, "fb_player_failed");
  world.Step(59);
  EXPECT_EQ(game().loseCameraInstance(), nullptr);
  world.Step(1);
  engine::SceneObject* lose = game().loseCameraInstance();
  ASSERT_NE(lose, nullptr);
  EXPECT_FALSE(cam.activeInHierarchy()) << "the follow camera's own camera goes dark";
  EXPECT_TRUE(followRig.activeSelf()) << "while its controller stays";
  const engine::Vec3 bone = player().MainBone()->position();
  EXPECT_NEAR(lose->node().position().y, bone.y, 1e-3f) << "at the main bone";
  const auto* rig = lose->GetComponent<EasyVirtualParent>();
  // The camera follows the bone's position but not its turning, so a tumbling body does not spin
  // the view.
  EXPECT_FALSE(rig->rotation());
  EXPECT_EQ(rig->smoothness(), 1.0f);
  EXPECT_EQ(rig->parent(), player().MainBone());

  game().Revive(true);
  // Code that asks whether the level is being played cannot rely on Play alone: after a revive the
  // player runs again while the state is still Revive.
  EXPECT_EQ(game().state(), Game::GameState::Revive) << "it stays Revive for the rest of the level";
  EXPECT_TRUE(player().running);
  EXPECT_TRUE(player().input);
  EXPECT_EQ(player().calls.back(), "Revive");
  EXPECT_TRUE(cam.activeInHierarchy());
  // The lose camera is looked for a frame later, since a destroyed object leaves the scene when
  // the frame is processed.
  world.Step();
  EXPECT_EQ(Find("LoseCamera"), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"dead(true)", "revive"}));
  EXPECT_EQ(SavedCurrency(), -1) << "a failure and a revive credit and save nothing";
}

TEST_F(GameTest, AFallenTowerShowsNoLoseCamera) {
  BootLevel();
  game().PlayerFail(false);
  // Well past the 60 frames after which a knock-out would show the camera, so its absence is no
  // matter of timing.
  world.Step(90);
  EXPECT_EQ(game().loseCameraInstance(), nullptr);
  EXPECT_TRUE(Find("Cam")->activeInHierarchy());
  game().Revive(false);
  EXPECT_TRUE(player().running);
  // Still the call from the level's start: with false the player is set running again but gets no
  // Revive call.
  EXPECT_EQ(player().calls.back(), "StartLevel") << "the player is not revived";
}

TEST_F(GameTest, FinalDefeatCreditsTheCoinsAndSavesButKeepsTheSavedLevel) {
  prefs.SetInt(User::keyLevel, 2);
  world.engine().Boot("LoaderScene");
  world.Step(91);
  game().StartLevel();
  Listen();
  player().coins = 25;
  player().death();
  // The knock-out moved the state to Revive, and declining the offer ends the level from there.
  // Unlike a victory, this credits the 25 coins without changing the saved level.
  game().LevelFailed();
  EXPECT_EQ(game().state(), Game::GameState::Fail);
  EXPECT_EQ(events, (std::vector<std::string>{"dead(true)", "failed"}));
  EXPECT_EQ(SavedCurrency(), User::kDefaultCurrency + 25);
  EXPECT_EQ(SavedLevel(), 2);
  EXPECT_EQ(sdk::SocialSdk::sent().back().name, "fb_level_failed");
}

TEST_F(GameTest, TheLastTitanDyingWhileTheReviveOfferIsOpenStillCompletesTheLevel) {
  BootLevel();
  player().death();
  ASSERT_EQ(game().state(), Game::GameState::Revive);
  // Kills count in the Revive state as well as in Play. The player has collected nothing, so the
  // default currency is saved unchanged.
  titan(0).Die();
  EXPECT_EQ(game().state(), Game::GameState::Success);
  EXPECT_EQ(SavedCurrency(), User::kDefaultCurrency);
}

// A Titan's last blow and the kill that wins the level can cross: the offer the
// blow opened may still be taken, run out or come late once the level is won.
// None of it may take the won level back into play, where nothing would end it.
TEST_F(GameTest, AfterTheWinARevivesAFinalDefeatAndALateKnockOutChangeNothing) {
  for (const char* late : {"revive", "fail", "knock-out"}) {
    SCOPED_TRACE(late);
    // Each case boots a fresh level, since the one before has ended in Success and would not leave
    // it.
    BootLevel();
    player().death();
    titan(0).Die();
    ASSERT_EQ(game().state(), Game::GameState::Success);
    // Cleared before subscribing to the new Game, so whatever is recorded afterwards comes from
    // the late call alone.
    events.clear();
    Listen();
    // Copied into a std::string so that == compares the text; on the const char* it would compare
    // addresses.
    const std::string what = late;
    if (what == "revive") game().Revive(true);
    if (what == "fail") game().LevelFailed();
    if (what == "knock-out") game().PlayerFail(true);
    EXPECT_EQ(game().state(), Game::GameState::Success);
    // The message is evaluated just when the check fails, and then there is a first event to show.
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_FALSE(player().running);
    EXPECT_FALSE(player().input);
    EXPECT_EQ(SavedLevel(), 1) << "the won level stays saved";
  }
}

}  // namespace
