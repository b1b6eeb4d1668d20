/*
 * Derives each reading from the current game time and the moment of the last Set, so nothing needs
 * ticking.
 */
#include "game/timers/Timestamp.h"

#include "engine/core/Time.h"

namespace Zenko::Timers {

void Timestamp::Set(float goal) {
  goalTime = goal;
  timeStamp = engine::Time::time();
}

float Timestamp::time() const { return engine::Time::time() - timeStamp; }

float Timestamp::remainingTime() const { return goalTime - time(); }

float Timestamp::remainingTimeNormalized() const {
  // The negated test also sends a NaN goal to 0.
  if (!(goalTime > 0.0f)) return 0.0f;
  return remainingTime() / goalTime;
}

}  // namespace Zenko::Timers
