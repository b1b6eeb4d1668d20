// The start-up flow and scene changes of the root and GameMain, on the real engine.

#include <gtest/gtest.h>

#include "game/core/AnalyticsController.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/timers/Delayer.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

// A level object that looks around while it dies, as a dying Titan does.
class Dying : public engine::Component {
 public:
  // Static, so the entries can still be read after the component and its scene are gone. The test
  // clears it before booting.
  static inline std::vector<std::string> seen;
  void OnDestroy() override {
    seen.push_back(Game::HasInstance() ? "found a Game" : "no Game");
    // The delay is three frames at 60 per second, and the test runs 30 after the level change, so
    // a delay that outlived its level would show up in the list.
    Zenko::Timers::Delayer(0.05f, [] { seen.push_back("delay ran"); });
  }
};

// One scene load as the engine reported it. The frame number tells a load made at once from one
// made after the start-up wait.
struct LoadRecord {
  std::string scene;
  engine::LoadSceneMode mode;
  long long frame;
};

class SceneFlowTest : public ::testing::Test, public GameCoreFixture {
 protected:
  SceneFlowTest() {
    // Subscribed before any Boot, so the first scene is loads[0] and the later ones follow in load
    // order.
    world.engine().sceneLoaded.Subscribe([this](const engine::Scene& s, engine::LoadSceneMode m) {
      loads.push_back({s.name(), m, engine::Time::frameCount()});
    });
  }
  std::vector<LoadRecord> loads;
};

TEST_F(SceneFlowTest, NewPlayerReachesTheFirstRunMenuAfterOnePointFiveSeconds) {
  world.engine().Boot("LoaderScene");
  EXPECT_TRUE(log.Contains("USER LOADED: Currency: 500 Playtime: 0 Level: 1"));
  GameMain& gm = GameMain::Instance();
  EXPECT_TRUE(gm.user().currentSessionFirstRun);
  // 89 frames are about 1.483 s, just short of the wait. Together with the single step below, this
  // pins the load to the 90th frame.
  world.Step(89);
  ASSERT_EQ(loads.size(), 1u) << "only the loader scene so far";
  EXPECT_TRUE(gm.transitioning() == false);
  world.Step(1);  // 90 frames = 1.5 s
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1].scene, "MainMenuScene");
  EXPECT_EQ(loads[1].mode, engine::LoadSceneMode::Single);
  EXPECT_EQ(gm.currentLevel(), 1);
  EXPECT_EQ(gm.lastScene(), "LoaderScene");
  EXPECT_FALSE(gm.transitioning());
  EXPECT_EQ(gm.currentGameState(), GameMain::GameState::MainMenu);
  EXPECT_EQ(&GameMain::Instance(), &gm) << "the root survived the load";
}

TEST_F(SceneFlowTest, SavedLevelGoesStraightIntoAPausedLevel) {
  // The level has to be stored before Boot, because the profile is loaded during Boot. A stored
  // level of 5 leads to the level scene, where an empty store leads to the menu.
  prefs.SetInt("user_level", 5);
  world.engine().Boot("LoaderScene");
  world.Step(90);
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[1].scene, "LevelScene");
  EXPECT_EQ(loads[1].mode, engine::LoadSceneMode::Single);
  EXPECT_EQ(loads[2].scene, "UILevelScene");
  EXPECT_EQ(loads[2].mode, engine::LoadSceneMode::Additive);
  GameMain& gm = GameMain::Instance();
  EXPECT_EQ(gm.currentLevel(), 5);
  EXPECT_TRUE(gm.startPausedLevel());
  EXPECT_FALSE(gm.transitioning());
  EXPECT_TRUE(log.Contains("5")) << "the level number alone is logged";

  // The call only marks the transition. The scene change and the new level number, 5 to 6, are
  // seen after the next step.
  gm.GoToNextLevel();
  EXPECT_TRUE(gm.transitioning());
  world.Step();
  EXPECT_EQ(gm.currentLevel(), 6);
  EXPECT_EQ(gm.lastScene(), "LevelScene");
  EXPECT_TRUE(gm.startPausedLevel());
}

TEST_F(SceneFlowTest, TheOldLevelIsGoneBeforeTheNextOneIsBuilt) {
  world.registry().Register<Dying>();
  // Replaces the level scene with one that holds a Game and a dying object, so both leave in the
  // same scene change.
  world.Scene("LevelScene", R"({"objects": [{"name": "Game", "components": [{"type": "Game"}]},
                                            {"name": "Titan", "components": [{"type": "Dying"}]}]})");
  Dying::seen.clear();
  world.engine().Boot("LevelScene");
  world.Step(2);
  GameMain::Instance().GoToNextLevel();
  world.Step(30);
  // The new level has a Dying object too, but it is still alive, so the one entry comes from the
  // old level. It found neither the old Game nor the new one.
  EXPECT_EQ(Dying::seen, (std::vector<std::string>{"no Game"}))
      << "a dying level object never meets the next level's Game, and its delay dies with its level";
}

TEST_F(SceneFlowTest, TwoLevelChangesInOneFrameBuildOneLevel) {
  world.engine().Boot("LoaderScene");
  GameMain& gm = GameMain::Instance();
  gm.GoToLevel(3);
  // The second request replaces the first, since neither is served before the next step. Level 4
  // is built once, and level 3 never appears among the loads.
  gm.GoToLevel(4);
  std::vector<std::pair<std::string, bool>> seen;
  world.engine().sceneLoaded.Subscribe([&](const engine::Scene& s, engine::LoadSceneMode) {
    seen.push_back({s.name(), gm.transitioning()});
  });
  world.Step(2);
  // This handler runs before GameMain's own for the level UI: still transitioning there.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"LevelScene", true}, {"UILevelScene", true}}));
  EXPECT_FALSE(gm.transitioning());
  EXPECT_EQ(gm.currentLevel(), 4);
  std::vector<Game*> games;
  world.engine().FindObjectsOfType(games);
  EXPECT_EQ(games.size(), 1u);
}

TEST_F(SceneFlowTest, ASecondRootInTheLevelUiIsAnErrorNotALoop) {
  world.Scene("UILevelScene", R"({"objects": [{"name": "Screen"}, {"template": "Global"},
                                              {"name": "Stray", "components": [{"type": "GameMain"}]}]})");
  prefs.SetInt("user_level", 5);
  world.engine().Boot("LoaderScene");
  // The start-up wait takes 90 frames, which leaves 110, or about 1.83 s. That is longer than
  // another 1.5 s wait, so a duplicate that ran its own start-up flow would have loaded a scene by
  // now.
  world.Step(200);
  ASSERT_EQ(loads.size(), 3u) << "loader, level, level UI, and nothing more";
  EXPECT_EQ(log.Count("There are two instances of Global!"), 1);
  // One error comes from the GameMain inside the Global template and one from the Stray object.
  EXPECT_EQ(log.Count("There are two instances of GameMain!"), 2);
  EXPECT_FALSE(GameMain::Instance().transitioning());
  std::vector<Global*> roots;
  world.engine().FindObjectsOfType(roots);
  ASSERT_EQ(roots.size(), 2u);
  GameMain::Instance().GoToNextLevel();
  world.Step(3);
  roots.clear();
  world.engine().FindObjectsOfType(roots);
  // The surviving root stays, the old duplicate leaves with its UI scene, and the new UI scene
  // brings another. A duplicate that was kept alive would make this three.
  EXPECT_EQ(roots.size(), 2u) << "the duplicate went with its scene instead of piling up";
}

TEST_F(SceneFlowTest, TransitioningEndsOnlyWhenTheLevelUiHasLoaded) {
  world.engine().Boot("LoaderScene");
  GameMain& gm = GameMain::Instance();
  gm.GoToLevel(3);
  std::vector<std::pair<std::string, bool>> seen;
  // Subscribed after GameMain's LevelLoaded, so this sees the state it left.
  world.engine().sceneLoaded.Subscribe([&](const engine::Scene& s, engine::LoadSceneMode) {
    seen.push_back({s.name(), gm.transitioning()});
  });
  world.Step();
  ASSERT_GE(seen.size(), 1u);
  // The level scene has loaded but its UI has not, so the transition is still on. It is off once
  // the step ends, after the UI load.
  EXPECT_EQ(seen[0], (std::pair<std::string, bool>{"LevelScene", true}));
  EXPECT_FALSE(gm.transitioning());
  EXPECT_EQ(world.engine().loadedScenes().size(), 3u) << "keep-alive, level and level UI";
}

TEST_F(SceneFlowTest, LevelSceneAsFirstSceneMakesTheRootAndAddsTheUiAtOnce) {
  world.engine().Boot("LevelScene");
  // Boot loads the scene without running a frame, and it is the first frame that creates the root.
  EXPECT_FALSE(Global::instance) << "no root until the level controller asks";
  world.Step();
  ASSERT_TRUE(Global::instance);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1].scene, "UILevelScene");
  EXPECT_EQ(loads[1].frame, 1) << "no 1.5 s wait";
  GameMain& gm = GameMain::Instance();
  EXPECT_FALSE(gm.startPausedLevel());
  EXPECT_EQ(gm.lastScene(), "");
  EXPECT_FALSE(gm.transitioning());
  EXPECT_EQ(gm.currentGameState(), GameMain::GameState::Game);
  // 180 frames are 3 s, twice the wait, so a start-up flow still running would have added a load.
  world.Step(180);  // past the 1.5 s that a start in the loader scene waits
  EXPECT_EQ(loads.size(), 2u) << "the start-up flow ended with the level";
  EXPECT_EQ(world.engine().activeScene().name(), "LevelScene");
}

TEST_F(SceneFlowTest, TutorialLeavesTransitioningAlone) {
  world.engine().Boot("LoaderScene");
  world.Step(90);
  GameMain& gm = GameMain::Instance();
  // Both values are tried because a single one could not tell a call that leaves the flag alone
  // from one that sets it to that value.
  for (const bool before : {false, true}) {
    gm.transitioning(before);
    gm.GoToTutorial();
    EXPECT_EQ(gm.transitioning(), before);
    world.Step();
    EXPECT_EQ(loads.back().scene, "UITutorialScene");
    EXPECT_EQ(gm.transitioning(), before);
  }
  // The loop goes to the tutorial twice, so the scene left the second time is the tutorial itself.
  EXPECT_EQ(gm.lastScene(), "UITutorialScene");
}

TEST_F(SceneFlowTest, GetInstanceFindsALoadedRootBeforeMakingOne) {
  world.engine().Boot("LoaderScene");
  Global& found = Global::GetInstance();
  // The root comes from the loader scene. A GetInstance that made its own would return a different
  // GameMain here and leave two roots below.
  EXPECT_EQ(&found.gameMain(), world.engine().FindFirstObjectOfType<GameMain>());
  EXPECT_NE(world.engine().FindFirstObjectOfType<AnalyticsController>(), nullptr);
  std::vector<Global*> roots;
  world.engine().FindObjectsOfType(roots);
  EXPECT_EQ(roots.size(), 1u);
}

}  // namespace
