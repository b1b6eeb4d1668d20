/*
 * Pays the whole burst in one step, then leaves a routine to spawn the coins over the following
 * physics steps.
 */
#include "game/economy/CoinLauncher.h"

#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "game/economy/Coin.h"
#include "game/player/PlayerController.h"

void CoinLauncher::Launch() {
  if (coinAmount_ <= 0) return;
  if (PlayerController::HasInstance()) {
    PlayerController& player = PlayerController::Instance();
    player.realCoins(player.realCoins() + coinAmount_ * Coin::value);
  }
  StartRoutine(LaunchRoutine());
}

engine::Routine CoinLauncher::LaunchRoutine() {
  for (int i = 0; i < coinAmount_; ++i) {
    if (!CoinTemplate_.empty()) engine::Spawn(CoinTemplate_.name, node().position());
    // The wait follows each coin, so with 5 coins the last appears 8 steps after the first.
    for (int step = 0; step < kStepsBetweenCoins; ++step) co_await engine::NextPhysicsStep{};
  }
}
