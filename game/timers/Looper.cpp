/*
 * Runs each kind of loop as an engine routine on the task host. A constructor checks its
 * callbacks, then moves them into the routine together with a shared state. That state links the
 * two sides: the timed and frame-counted routines write progress into it, while Stop() sets its
 * stopped flag, which the routines test before a step and before the end call.
 */
#include "game/timers/Looper.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Time.h"
#include "game/timers/TaskHost.h"

namespace Zenko::Timers {

namespace {

// The routines take everything by value, so their coroutine frames own what they
// need for as long as they run.

engine::Routine TimedLoop(std::shared_ptr<Looper::State> state, float time, Looper::Loop loop, Looper::Callback start,
                          Looper::Callback end) {
  if (start) start();
  if (time > 0.0f) {
    float t = 0.0f;
    while (t < time && !state->stopped) {
      loop(state->progress);
      t += engine::Time::deltaTime();
      // Not clamped: with a time of 1 and frames of 0.4 s the steps get 0, 0.4 and 0.8, progress
      // reaches 1.2, and the closing call passes 1.
      state->progress = t / time;
      co_await engine::NextFrame{};
    }
    // However long the last frame was, the step sees exactly 1 once.
    if (!state->stopped) loop(1.0f);
  }
  if (end && !state->stopped) end();
}

engine::Routine FrameLoop(std::shared_ptr<Looper::State> state, int frames, Looper::Loop loop, Looper::Callback start,
                          Looper::Callback end) {
  if (start) start();
  for (int k = 0; k < frames && !state->stopped; ++k) {
    loop(state->progress);
    // Written after the step: 4 frames pass 0, 0, 0.25 and 0.5, and leave progress at 0.75.
    state->progress = static_cast<float>(k) / static_cast<float>(frames);
    co_await engine::NextFrame{};
  }
  if (end && !state->stopped) end();
}

engine::Routine ConditionLoop(std::shared_ptr<Looper::State> state, Looper::Condition whileCondition, Looper::Loop loop,
                              Looper::Callback start, Looper::Callback end) {
  if (start) start();
  float t = 0.0f;
  // The flag comes first, so the condition is not called again after a stop.
  while (!state->stopped && whileCondition()) {
    loop(t);
    t += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  if (end && !state->stopped) end();
}

void RequireLoop(const Looper::Loop& loop) {
  if (!loop) throw std::invalid_argument("Looper needs a loop callback");
}

}  // namespace

Looper::Looper(float time, Loop loop, Callback start, Callback end) {
  RequireLoop(loop);
  // The first step runs inside StartRoutine, before task_ is stored, so a Stop() from that step
  // takes effect through the shared flag.
  task_ = TaskHost::Instance().StartRoutine(TimedLoop(state_, time, std::move(loop), std::move(start), std::move(end)));
}

Looper::Looper(int frames, Loop loop, Callback start, Callback end) {
  RequireLoop(loop);
  task_ =
      TaskHost::Instance().StartRoutine(FrameLoop(state_, frames, std::move(loop), std::move(start), std::move(end)));
}

Looper::Looper(Condition whileCondition, Loop loop, Callback start, Callback end) {
  RequireLoop(loop);
  if (!whileCondition) throw std::invalid_argument("Looper needs a condition");
  task_ = TaskHost::Instance().StartRoutine(
      ConditionLoop(state_, std::move(whileCondition), std::move(loop), std::move(start), std::move(end)));
}

}  // namespace Zenko::Timers
