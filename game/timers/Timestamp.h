#pragma once
// When a span of game time began and how long it should last: the revive
// countdown reads its remaining share from it. Game time, so a time scale of 0
// holds it.

namespace Zenko::Timers {

struct Timestamp {
  float timeStamp = 0.0f;  // game time when set
  float goalTime = 0.0f;   // seconds the span should last

  void Set(float goal);
  // Seconds since Set.
  float time() const;
  // Goes negative once the span is over.
  float remainingTime() const;
  // remainingTime / goalTime; 0 for a span of no length (nothing is left of it).
  float remainingTimeNormalized() const;
};

}  // namespace Zenko::Timers
