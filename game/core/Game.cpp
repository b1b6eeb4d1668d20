#include "game/core/Game.h"

#include "game/core/GameMain.h"

void Game::Start() {
  state_ = GameState::Idle;
  GameMain::CheckInstance();
}
