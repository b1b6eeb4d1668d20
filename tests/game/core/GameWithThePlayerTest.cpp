// The level controller with the player's real controller, follow camera and
// physics: the player is placed on the layout's start point and released, a
// knock-out stops it and darkens the follow camera for the lose camera, a revive
// puts it back on its feet at full health, and a defeat credits its coins.

#include <gtest/gtest.h>

#include "engine/platform/Preferences.h"
#include "engine/platform/PreferencesModule.h"
#include "game/core/Game.h"
#include "game/core/User.h"
#include "game/player/PlayerController.h"
#include "game/presentation/CameraController.h"
#include "tests/support/PlayWorld.h"

namespace {

// Runs the level controller against a real player, floor and camera rig, all declared in this
// scene text and found by the names it uses. The fixture registers the templates and scenes, boots
// the level and steps one frame, so a test begins with play already under way. From there a test
// acts on the player and on the Game singleton by hand. It reads the outcome from the player, the
// follow camera and the in-memory preferences.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Level"},
  {"name": "Game", "components": [{"type": "Game", "levelRoot": "Level", "loadLevels": true, "levels": ["Layout"],
    "winCameraTemplate": "Win", "loseCameraTemplate": "Lose"}]},
  {"name": "Floor", "layer": "Solid", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [120, 1, 120]}]},
  {"name": "Player", "layer": "Player", "position": [0, 1.08, -11],
   "components": [
     {"type": "CharacterController", "height": 2, "radius": 0.5},
     {"type": "PlayerMovementController",
      "walkForce": {"speed": 6, "speedLimit": 6, "attack": 0.1, "sustain": 0.1},
      "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1},
      "HookSpeedByDistance": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}},
     {"type": "PlayerController", "cameraController": "Rig", "MainBone": "Player/Root"}],
   "children": [{"name": "Root", "position": [0, 0.2, 0]}]},
  {"name": "Rig", "components": [
     {"type": "CameraController", "target": "Player", "cam": "Rig/CameraInnerPivot/Camera",
      "CloseMarker": "Rig/CloseMarker", "cameraInnerPivot": "Rig/CameraInnerPivot"}],
   "children": [
     {"name": "CameraInnerPivot", "position": [0, 2.2, -8],
      "children": [{"name": "Camera", "components": [{"type": "Camera", "main": true}]}]},
     {"name": "CloseMarker", "position": [0, 1.0, -1.5]}]}
]})";

class GameWithThePlayerTest : public ::testing::Test {
 protected:
  GameWithThePlayerTest() {
    world.engine().AddModule(std::make_unique<engine::PreferencesModule>(prefs));
    // The profile is reached through static calls and can outlive a fixture. Forgetting it before
    // Boot, and again in the destructor, keeps one test's coins out of the next.
    User::Forget();
    world.Template("Global", R"({"name": "Global", "components": [{"type": "Global"}],
      "children": [{"name": "GameMain", "components": [{"type": "GameMain"}]},
                   {"name": "Analytics", "components": [{"type": "AnalyticsController"}]}]})");
    // The start point differs from the player's own place in the scene, (0, 1.08, -11) with no
    // turn, so a player that was never moved fails the first test.
    world.Template("Layout", R"({"name": "Layout", "children": [
      {"name": "PlayerStartPoint", "position": [5, 1.08, 3], "rotation": [0, 90, 0]}]})");
    world.Template("Win", R"({"name": "Win", "components": [{"type": "EasyVirtualParent", "position": true}]})");
    world.Template("Lose", R"({"name": "Lose", "components": [{"type": "EasyVirtualParent", "position": true}]})");
    world.Scene("LevelScene", kLevel);
    world.Scene("UILevelScene", R"({"objects": []})");
    world.engine().Boot("LevelScene");
    // Boot alone is not enough: the level comes up once a frame runs, and the tests expect Play
    // and a placed player straight away.
    world.Step();
    player = engine::FindFirstObjectOfType<PlayerController>();
  }
  ~GameWithThePlayerTest() override { User::Forget(); }

  // Declared before the world, so it is destroyed after the module that works on it.
  engine::Preferences prefs;  // in memory
  testing_support::PlayWorld play;
  testing_support::TestWorld& world = play.world;
  PlayerController* player = nullptr;
};

TEST_F(GameWithThePlayerTest, ThePlayerStartsOnTheLayoutsStartPointAndRuns) {
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(Game::Instance().state(), Game::GameState::Play);
  // At speed 6 a frame of 1/60 s covers about 0.1, so the tolerance allows for a player that has
  // already begun to run.
  EXPECT_NEAR(player->node().position().x, 5.0f, 0.2f) << "moved onto the start point";
  EXPECT_NEAR(player->node().eulerAngles().y, 90.0f, 1.0f) << "and turned its way";
  EXPECT_TRUE(player->run());
  EXPECT_TRUE(player->inputActive());
}

TEST_F(GameWithThePlayerTest, AKnockOutHandsTheViewToTheLoseCameraARevivePutsThePlayerBackAndDefeatCreditsItsCoins) {
  ASSERT_NE(player, nullptr);
  engine::SceneObject& view = player->cameraController()->cam()->sceneObject();
  // The knock-out is played by hand in order: health, state, then the event. Game answers the
  // event itself, as its state is Revive with no frame in between.
  player->Health(0);
  player->CurrentState(PlayerController::State::Dead);
  player->onDeath();
  EXPECT_EQ(Game::Instance().state(), Game::GameState::Revive);
  EXPECT_FALSE(player->run());
  EXPECT_FALSE(player->inputActive());
  world.RunFor(1.0f);
  EXPECT_FALSE(view.activeSelf()) << "the follow camera's view is off";
  EXPECT_TRUE(player->cameraController()->sceneObject().activeSelf()) << "its controller is not";
  ASSERT_NE(Game::Instance().loseCameraInstance(), nullptr);

  // Revive takes effect at once: view, health, state and input are all checked before the next
  // frame. Only the lose camera is given a frame to go away.
  Game::Instance().Revive(true);
  EXPECT_TRUE(view.activeSelf());
  EXPECT_EQ(player->Health(), player->maxHealth());
  EXPECT_EQ(player->CurrentState(), PlayerController::State::Moving);
  EXPECT_TRUE(player->run());
  EXPECT_TRUE(player->inputActive());
  world.Step();
  EXPECT_EQ(Game::Instance().loseCameraInstance(), nullptr);

  player->realCoins(70);
  Game::Instance().LevelFailed();
  // An empty store starts at 500 coins, so 70 collected coins must give 570. Reading the store
  // instead of the profile shows that the defeat also saved them.
  EXPECT_EQ(prefs.GetInt(User::keyCurrency), User::kDefaultCurrency + 70) << "the player's coins count on defeat";
}

}  // namespace
