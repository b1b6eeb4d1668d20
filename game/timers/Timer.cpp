#include "game/timers/Timer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Time.h"
#include "game/timers/TaskHost.h"

namespace Zenko::Timers {

Timer::Timer(float duration) : duration_(duration) { Start(); }

Timer::Timer(float duration, Callback eventOnTimerStart, Callback eventOnTimerRing) : duration_(duration) {
  needsSelfTicker_ = true;
  if (eventOnTimerRing) OnTimerRing.Subscribe(std::move(eventOnTimerRing));
  if (eventOnTimerStart) OnTimerStart.Subscribe(std::move(eventOnTimerStart));
  Start();
}

// The routine holds this timer's address; stopped here, it never resumes again.
Timer::~Timer() { selfTicker_.Stop(); }

void Timer::Start() {
  timeStarted_ = engine::Time::unscaledTime();
  finished_ = false;
  started_ = true;
  // Listeners hear of the start before the first tick, so a timer that is over at
  // once (a zero duration) still reports start before ring.
  OnTimerStart.Invoke();
  // A restart from inside a ring handler keeps the routine that is ticking. The
  // routine's first tick runs inside StartRoutine, before its handle is stored: a
  // restart from that tick must not start a second one.
  if (needsSelfTicker_ && !selfTicker_.running() && !startingTicker_) {
    struct Starting {
      bool& flag;
      ~Starting() { flag = false; }
    };
    startingTicker_ = true;
    const Starting starting{startingTicker_};
    selfTicker_ = TaskHost::Instance().StartRoutine(SelfTick(this));
  }
}

engine::Routine Timer::SelfTick(Timer* timer) {
  while (timer->Tick()) co_await engine::NextFrame{};
  timer->selfTicker_ = {};
}

bool Timer::Tick() {
  if (TimeNormalized() >= 1.0f && !finished_) {
    finished_ = true;
    started_ = false;
    OnTimerRing.Invoke();
    return true;
  }
  return TimeNormalized() < 1.0f;
}

void Timer::Ring() {
  finished_ = true;
  started_ = false;
  OnTimerRing.Invoke();
}

void Timer::SetSpeed(float multiplier) {
  if (!(multiplier > 0.0f) || std::isinf(multiplier)) {
    throw std::invalid_argument("Timer speed must be a positive number, not " + std::to_string(multiplier));
  }
  duration_ /= multiplier;
}

float Timer::TimeNormalized() const {
  if (!(duration_ > 0.0f)) return 1.0f;
  return std::clamp(TimeRaw() / duration_, 0.0f, 1.0f);
}

float Timer::TimeRaw() const { return engine::Time::unscaledTime() - timeStarted_; }

}  // namespace Zenko::Timers
