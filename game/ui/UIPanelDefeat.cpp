#include "game/ui/UIPanelDefeat.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameMain.h"
#include "game/player/PlayerController.h"

void UIPanelDefeat::ShowOwnText() {
  // The line is about the tower: a knocked-out player knows what happened.
  const bool knockedOut = PlayerController::Instance().CurrentState() == PlayerController::State::Dead;
  tmpTextDefeat_->sceneObject().SetActive(!knockedOut);
}

engine::Routine UIPanelDefeat::Retry() {
  if (!BeginLevelChange()) co_return;
  co_await CountLevelChange(kRetryId, false);
  GameMain& main = GameMain::Instance();
  main.GoToLevel(main.currentLevel());
}
