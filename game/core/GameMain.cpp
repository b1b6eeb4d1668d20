/*
 * Drives scene changes as a chain of one-shot callbacks: a change to a level or the menu records
 * the scene being left, requests a load and subscribes a handler, which updates the state and
 * drops its own subscription. A level takes two links, the level scene and then its interface
 * scene loaded on top, and transitioning_ is cleared after the second. Each handler has its own id
 * field, where 0 means not subscribed.
 */
#include "game/core/GameMain.h"

#include "engine/core/Log.h"
#include "game/core/Global.h"
#include "game/core/SecondInstance.h"
#include "game/core/User.h"

GameMain& GameMain::Instance() { return Global::Instance().gameMain(); }

void GameMain::CheckInstance() { (void)Global::Instance(); }

void GameMain::Awake() {
  // A second root or a stray GameMain in a scene is a content mistake. Said once; the
  // duplicate stays idle, for a second start-up flow would load the level again and
  // bring itself back with it.
  if (ReportIfSecondInstance(*this)) return;
  StartRoutine(Loader());
}

engine::Routine GameMain::Loader() {
  User::Load();
  // Shares ownership with User's current profile, so the flag set below shows through User::user()
  // too.
  user_ = User::currentUser();
  user_->currentSessionFirstRun = true;

  engine::EngineView& engine = engine::EngineView::Current();
  if (engine.activeScene().name() == sceneLevel) {
    // Started directly in the level scene, so the handler is called by hand to add the interface
    // scene; lastScene_ is not set on this path.
    LevelLoaded(engine.activeScene(), engine::LoadSceneMode::Single);
    co_return;
  }
  co_await engine::WaitSeconds{kLoaderWaitSeconds};
  if (user_->level == 1) {
    GoToFirstTimeMenu();
  } else {
    GoToLevel(User::user().level);
  }
}

void GameMain::SubscribeSceneLoaded(Handler handler, engine::SubscriptionId& id) {
  // Dropping the old id first keeps one subscription per field; an overwritten id could no longer
  // be unsubscribed.
  UnsubscribeSceneLoaded(id);
  id = engine::EngineView::Current().sceneLoaded.Subscribe(
      *this,
      [this, handler](const engine::Scene& scene, engine::LoadSceneMode mode) { (this->*handler)(scene, mode); });
}

void GameMain::UnsubscribeSceneLoaded(engine::SubscriptionId& id) {
  if (id != 0) engine::EngineView::Current().sceneLoaded.Unsubscribe(id);
  id = 0;
}

void GameMain::GoToLevel(int level) {
  // A newer change wins over one still under way, so its handlers do not act on this
  // change's scenes.
  UnsubscribeSceneLoaded(levelUILoadedId_);
  UnsubscribeSceneLoaded(mainScreenLoadedId_);
  currentLevel_ = level;
  transitioning_ = true;
  engine::Log::Info(std::to_string(level));
  engine::EngineView& engine = engine::EngineView::Current();
  // Read before the load is requested: going from level 3 to 4 records "LevelScene", which makes
  // startPausedLevel() true.
  lastScene_ = engine.activeScene().name();
  engine.LoadScene(sceneLevel, engine::LoadSceneMode::Single);
  // Subscribed after the request, so this relies on the notification arriving once LoadScene has
  // returned.
  SubscribeSceneLoaded(&GameMain::LevelLoaded, levelLoadedId_);
}

void GameMain::LevelLoaded(const engine::Scene&, engine::LoadSceneMode) {
  currentGameState_ = GameState::Game;
  engine::EngineView::Current().LoadScene(sceneLevelUI, engine::LoadSceneMode::Additive);
  SubscribeSceneLoaded(&GameMain::LevelUILoaded, levelUILoadedId_);
  UnsubscribeSceneLoaded(levelLoadedId_);
}

void GameMain::LevelUILoaded(const engine::Scene&, engine::LoadSceneMode) {
  UnsubscribeSceneLoaded(levelUILoadedId_);
  transitioning_ = false;
}

void GameMain::GoToFirstTimeMenu() {
  UnsubscribeSceneLoaded(levelLoadedId_);
  UnsubscribeSceneLoaded(levelUILoadedId_);
  transitioning_ = true;
  engine::EngineView& engine = engine::EngineView::Current();
  lastScene_ = engine.activeScene().name();
  engine.LoadScene(sceneMainMenu, engine::LoadSceneMode::Single);
  SubscribeSceneLoaded(&GameMain::MainScreenLoaded, mainScreenLoadedId_);
}

void GameMain::MainScreenLoaded(const engine::Scene&, engine::LoadSceneMode) {
  currentGameState_ = GameState::MainMenu;
  UnsubscribeSceneLoaded(mainScreenLoadedId_);
  transitioning_ = false;
}

void GameMain::GoToTutorial() {
  engine::EngineView& engine = engine::EngineView::Current();
  lastScene_ = engine.activeScene().name();
  engine.LoadScene(sceneTutorialUI, engine::LoadSceneMode::Single);
}
