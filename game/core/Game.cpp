#include "game/core/Game.h"

#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Quat.h"
#include "game/core/AnalyticsController.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/core/LevelTower.h"
#include "game/core/User.h"
#include "game/presentation/EasyVirtualParent.h"
#include "game/timers/Delayer.h"
#include "game/timers/WaitFor.h"

namespace {

// A camera rig's placement: upright, turned only by the follow camera's heading.
engine::Quat YawOf(const engine::Component* cameraController) {
  if (!cameraController) return engine::Quat::identity();
  return engine::Quat::Euler(0.0f, cameraController->node().eulerAngles().y, 0.0f);
}

EasyVirtualParent* RigOf(engine::SceneObject& instance, const std::string& templateName) {
  auto* rig = instance.GetComponentInChildren<EasyVirtualParent>(true);
  if (!rig) engine::Log::Error("Game: the camera template '" + templateName + "' has no EasyVirtualParent");
  return rig;
}

}  // namespace

int Game::LayoutIndex(int defaultLevel, int currentLevel, int layoutCount, engine::RandomSource& random) {
  const int index = defaultLevel >= 0 ? defaultLevel : currentLevel - 1;
  if (index < layoutCount) return index;
  // Beyond the designed levels the first layout, the easy one, never comes back;
  // with a single layout there is nothing else to play.
  if (layoutCount < 2) return 0;
  return random.Range(1, layoutCount);
}

int Game::CurrentLevel() { return GameMain::Instance().currentLevel(); }

LevelPlayer* Game::player() const { return dynamic_cast<LevelPlayer*>(player_.get()); }

int Game::titanAmount() const {
  int n = 0;
  for (const auto& titan : titans_) n += titan ? 1 : 0;
  return n;
}

void Game::Start() {
  state_ = GameState::Idle;
  GameMain::CheckInstance();
  LevelPlayer* found = engine::FindFirstObjectOfType<LevelPlayer>();
  if (found) {
    player_ = &found->playerComponent();
  } else {
    engine::Log::Error("Game: the level has no player");
  }
  LoadLevel(found);
  if (found) found->KnockedOut().Subscribe(*this, [this] { PlayerFail(true); });
  if (GameMain::Instance().startPausedLevel()) {
    if (found) found->WaitForStartLevel();
    return;
  }
  const engine::Ref<Game> self = this;
  Zenko::Timers::WaitFor([] { return !GameMain::Instance().transitioning(); },
                         [self] {
                           if (Game* game = self.get()) game->StartLevel();
                         });
}

void Game::LoadLevel(LevelPlayer* player) {
  if (!loadLevels_) return;
  const int count = static_cast<int>(levels_.size());
  const int index = LayoutIndex(defaultLevel_, CurrentLevel(), count, engine::EngineView::Current().random());
  if (index < 0 || index >= count) {
    engine::Log::Error("Game: no layout " + std::to_string(index) + " among " + std::to_string(count));
    return;
  }
  const std::string& name = levels_[static_cast<size_t>(index)].name;
  engine::SceneObject& layout = engine::Instantiate(name, engine::Vec3::zero(), engine::Quat::identity());
  levelInstance_ = &layout;
  if (engine::SceneObject* root = levelRoot_.get()) layout.node().SetParent(&root->node(), true);

  engine::Node* start = nullptr;
  for (engine::Node* child : layout.node().children()) {
    if (child->sceneObject().name() == kPlayerStartPoint) {
      start = child;
      break;
    }
  }
  if (!start) {
    engine::Log::Error("Game: the layout '" + name + "' has no " + kPlayerStartPoint);
    return;
  }
  if (!player) {
    start->sceneObject().SetActive(false);
    return;
  }
  engine::SceneObject& body = player->playerComponent().sceneObject();
  body.SetActive(false);
  start->sceneObject().SetActive(false);
  player->SetTransform(*start);
  body.SetActive(true);
}

void Game::StartLevel() {
  state_ = GameState::Play;
  User::user().currentSessionFirstRun = false;
  Global::Instance().analytics().LevelStartedEvent(CurrentLevel());
  if (LevelPlayer* p = player()) p->StartLevel();
  onLevelStart();
}

void Game::RegisterTitan(LevelTitan& titan) { titans_.emplace_back(&titan); }

void Game::UnregisterTitan(LevelTitan& titan) {
  // By identity, not by the handle's target: a Titan leaving on its destruction
  // already reads empty through every handle.
  for (auto it = titans_.begin(); it != titans_.end(); ++it) {
    if (it->token() == titan.lifeToken()) {
      titans_.erase(it);
      return;
    }
  }
}

void Game::TitanDied(LevelTitan& /*deadTitan*/) {
  ++titansKilled_;
  for (const auto& titan : titans_) {
    const LevelTitan* live = titan.get();
    if (live && !live->IsDead()) return;
  }
  LevelCompleted();
}

void Game::LevelCompleted() {
  state_ = GameState::Success;
  LevelPlayer* p = player();
  User& user = User::user();
  if (p) user.currency += p->realCoins();
  user.level = CurrentLevel();
  User::Save();
  if (p) {
    p->run(false);
    p->inputActive(false);
  }
  const engine::Ref<Game> self = this;
  Zenko::Timers::Delayer(kWinCameraDelay, [self] {
    if (Game* game = self.get()) game->ShowWinCamera();
  });
  Global::Instance().analytics().LevelCompleteEvent(CurrentLevel());
  onLevelCompleted();
}

void Game::ShowWinCamera() {
  LevelPlayer* p = player();
  if (!p || winCameraTemplate_.empty()) return;
  engine::Component* follow = p->followCamera();
  if (follow) follow->sceneObject().SetActive(false);
  engine::Node& body = p->playerComponent().node();
  engine::SceneObject& rig = engine::Instantiate(winCameraTemplate_.name, body.position(), YawOf(follow));
  if (EasyVirtualParent* parent = RigOf(rig, winCameraTemplate_.name)) parent->SetParent(&body);
}

void Game::PlayerFail(bool dead) {
  // A blow and the kill that wins the level can cross: the level is won and stays won.
  if (state_ == GameState::Success) return;
  state_ = GameState::Revive;
  if (LevelPlayer* p = player()) {
    p->run(false);
    p->inputActive(false);
  }
  // A fallen tower shows its own camera; only a knocked-out player gets the lose camera.
  if (dead) {
    const engine::Ref<Game> self = this;
    Zenko::Timers::Delayer(kLoseCameraDelay, [self] {
      if (Game* game = self.get()) game->ShowLoseCamera();
    });
  }
  Global::Instance().analytics().PlayerFail(CurrentLevel());
  onDead(dead);
}

void Game::ShowLoseCamera() {
  LevelPlayer* p = player();
  if (!p || loseCameraTemplate_.empty()) return;
  engine::Component* follow = p->followCamera();
  if (engine::Component* view = p->followCameraView()) view->sceneObject().SetActive(false);
  // A character without a skeleton is watched at its own node.
  engine::Node* bone = p->MainBone();
  if (!bone) bone = &p->playerComponent().node();
  engine::SceneObject& rig = engine::Instantiate(loseCameraTemplate_.name, bone->position(), YawOf(follow));
  loseCameraInstance_ = &rig;
  if (EasyVirtualParent* parent = RigOf(rig, loseCameraTemplate_.name)) {
    // It follows the falling body's position but keeps its own view direction.
    parent->rotation(false);
    parent->smoothness(1.0f);
    parent->SetParent(bone);
  }
}

void Game::Revive(bool dead) {
  // An offer taken (or run out, below) after the level was won leaves it won: back
  // in play with no Titan left, nothing would ever end it.
  if (state_ == GameState::Success) return;
  // Stays Revive for the rest of the level: the player has failed once here.
  state_ = GameState::Revive;
  LevelPlayer* p = player();
  if (p) {
    p->run(true);
    p->inputActive(true);
  }
  if (dead) {
    if (p) {
      if (engine::Component* view = p->followCameraView()) view->sceneObject().SetActive(true);
      p->Revive();
    }
    if (engine::SceneObject* lose = loseCameraInstance_.get()) engine::Destroy(*lose);
  } else if (auto* tower = engine::FindFirstObjectOfType<LevelTower>()) {
    tower->Restore();
  }
  onRevive();
}

void Game::LevelFailed() {
  if (state_ == GameState::Success) return;
  state_ = GameState::Fail;
  // The coins collected count on a defeat too; the saved level stays where it was.
  if (LevelPlayer* p = player()) User::user().currency += p->realCoins();
  User::Save();
  Global::Instance().analytics().LevelFailEvent(CurrentLevel());
  onLevelFailed();
}
