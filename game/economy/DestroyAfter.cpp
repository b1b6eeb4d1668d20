/*
 * Each enable starts a routine that waits out seconds_, then despawns the object.
 */
#include "game/economy/DestroyAfter.h"

#include "engine/core/EngineView.h"

void DestroyAfter::OnEnable() { StartRoutine(Countdown()); }

engine::Routine DestroyAfter::Countdown() {
  co_await engine::WaitSeconds{seconds_};
  engine::Despawn(sceneObject());
}
