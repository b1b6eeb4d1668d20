#pragma once
// The scene flow: decides at start-up whether the player goes to the first-run
// menu or straight into a level, changes scenes, keeps the number of the level
// being played and remembers which scene a change came from.

#include <memory>
#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "game/core/User.h"

class GameMain : public engine::Component {
 public:
  enum class GameState { MainMenu = 0, Game = 1 };
  friend constexpr auto EnumNamesOf(GameState) {
    return engine::EnumNames<GameState>({{"MainMenu", GameState::MainMenu}, {"Game", GameState::Game}});
  }

  static inline const std::string sceneLoader = "LoaderScene";
  static inline const std::string sceneLevel = "LevelScene";
  static inline const std::string sceneMainMenu = "MainMenuScene";
  static inline const std::string sceneLevelUI = "UILevelScene";
  static inline const std::string sceneTutorialUI = "UITutorialScene";
  static constexpr float kLoaderWaitSeconds = 1.5f;

  // Level changes since the last full-screen advert.
  int PlaysWithoutAds = 3;

  static GameMain& Instance();
  // Makes sure the application root exists (a scene started without it gets it here).
  static void CheckInstance();

  void GoToLevel(int level);
  void GoToNextLevel() { GoToLevel(currentLevel_ + 1); }
  void GoToTutorial();
  void GoToFirstTimeMenu();

  void LevelLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
  void LevelUILoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
  void MainScreenLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

  User& user() const { return *user_; }
  void user(std::shared_ptr<User> value) { user_ = std::move(value); }
  GameState currentGameState() const { return currentGameState_; }
  void currentGameState(GameState value) { currentGameState_ = value; }
  int currentLevel() const { return currentLevel_; }
  void currentLevel(int value) { currentLevel_ = value; }
  const std::string& lastScene() const { return lastScene_; }
  void lastScene(std::string value) { lastScene_ = std::move(value); }
  bool transitioning() const { return transitioning_; }
  void transitioning(bool value) { transitioning_ = value; }
  // True when the level was reached from a previous level or straight from start-up.
  bool startPausedLevel() const { return lastScene_ == sceneLevel || lastScene_ == sceneLoader; }

  // Nothing of the flow comes from content; all of it shows in the state probe.
  static void Properties(engine::PropertyDeclaration<GameMain>& p) {
    p.Add<int>("currentLevel", &GameMain::currentLevel, &GameMain::currentLevel)
        .RuntimeOnly()
        .Probe()
        .Add<std::string>("lastScene", &GameMain::lastScene, &GameMain::lastScene)
        .RuntimeOnly()
        .Probe()
        .Add<bool>("transitioning", &GameMain::transitioning, &GameMain::transitioning)
        .RuntimeOnly()
        .Probe()
        .Add<bool>("startPausedLevel", &GameMain::startPausedLevel)
        .Probe()
        .Add<GameState>("currentGameState", &GameMain::currentGameState, &GameMain::currentGameState)
        .RuntimeOnly()
        .Probe()
        .Add("user", &GameMain::user_)
        .RuntimeOnly()
        .Probe();
  }

  void Awake() override;

 private:
  engine::Routine Loader();
  // Each handler acts on the first scene-loaded notification after it subscribed.
  using Handler = void (GameMain::*)(const engine::Scene&, engine::LoadSceneMode);
  void SubscribeSceneLoaded(Handler handler, engine::SubscriptionId& id);
  void UnsubscribeSceneLoaded(engine::SubscriptionId& id);

  std::shared_ptr<User> user_;
  GameState currentGameState_ = GameState::MainMenu;
  int currentLevel_ = 1;
  std::string lastScene_;
  bool transitioning_ = false;
  engine::SubscriptionId levelLoadedId_ = 0;
  engine::SubscriptionId levelUILoadedId_ = 0;
  engine::SubscriptionId mainScreenLoadedId_ = 0;
};
