/*
 * Holds the player at the start point until the delay has run, then lets play begin.
 */
#include "game/player/PlayerLevelStart.h"

#include "game/player/PlayerController.h"

void PlayerLevelStart::Start() {
  PlayerController* player = GetComponent<PlayerController>();
  if (!player) return;
  if (const engine::Node* start = startPoint_.get()) player->SetTransform(*start);
  player->WaitForStartLevel();
  StartRoutine(StartAfterDelay());
}

engine::Routine PlayerLevelStart::StartAfterDelay() {
  if (delay_ > 0) co_await engine::WaitSeconds{delay_};
  // Looked up afresh, so no pointer is carried across the wait.
  if (PlayerController* player = GetComponent<PlayerController>()) player->StartLevel();
}
