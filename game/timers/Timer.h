#pragma once
// A one-shot countdown on the real-time clock (the time scale does not slow it),
// raising an event when it starts and when it rings. Its owner ticks it, or it
// ticks itself once per frame on the task host.

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace Zenko::Timers {

class Timer {
 public:
  using Callback = std::function<void()>;

  // Starts at once; the owner calls Tick().
  explicit Timer(float duration);
  // Starts at once and ticks itself, with the two callbacks subscribed.
  Timer(float duration, Callback eventOnTimerStart, Callback eventOnTimerRing);
  // The self-ticking routine keeps this timer's address, so a timer stays put.
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  // (Re)starts the countdown from now.
  void Start();
  void Reset() { Start(); }
  // True while the countdown runs and once more on the tick that rings; false after.
  bool Tick();
  // Rings now; the running countdown will not ring again.
  void Ring();
  // Divides the duration by `multiplier`, still measured from the start (2 halves it).
  void SetSpeed(float multiplier);

  // Elapsed share of the duration, 0..1. A duration of 0 or less counts as over, so
  // such a timer rings on its first tick.
  float TimeNormalized() const;
  // Real seconds since the start, not clamped.
  float TimeRaw() const;
  bool Finished() const { return finished_; }
  bool Started() const { return started_; }

  float duration() const { return duration_; }
  float timeStarted() const { return timeStarted_; }
  bool needsSelfTicker() const { return needsSelfTicker_; }
  const engine::RoutineHandle& selfTicker() const { return selfTicker_; }

  engine::Event<> OnTimerRing;
  engine::Event<> OnTimerStart;

 private:
  static engine::Routine SelfTick(Timer* timer);

  float duration_;
  float timeStarted_ = 0.0f;
  engine::RoutineHandle selfTicker_;
  bool needsSelfTicker_ = false;
  bool finished_ = false;
  bool started_ = false;
  bool startingTicker_ = false;
};

}  // namespace Zenko::Timers
