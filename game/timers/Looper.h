#pragma once
// Calls a step once per frame for a span of game time, for a number of frames or
// while a condition holds, with optional calls at the start and at the end. Game
// code drives short animations with it from the 0-to-1 progress it passes. Game
// time: a time scale of 0 freezes it.

#include <memory>

#include "engine/core/Routine.h"
#include "game/timers/InlineCallback.h"

namespace Zenko::Timers {

class Looper {
 public:
  // Kept in the loop's routine frame, whatever they capture (up to their room).
  using Condition = InlineCallback<bool()>;
  // Receives the progress (timed and frame-counted loops) or the elapsed seconds
  // (conditional loop).
  using Loop = InlineCallback<void(float)>;
  using Callback = InlineCallback<void()>;

  // For `time` seconds of game time: `loop` gets 0 first, then the fraction elapsed
  // before each later frame, and exactly 1 last. No `loop` at all when `time` <= 0.
  Looper(float time, Loop loop, Callback start = {}, Callback end = {});
  Looper(double time, Loop loop, Callback start = {}, Callback end = {})
      : Looper(static_cast<float>(time), std::move(loop), std::move(start), std::move(end)) {}
  // `frames` calls with 0, 0, 1/frames, ... (frames - 2)/frames; no final 1.
  Looper(int frames, Loop loop, Callback start = {}, Callback end = {});
  // While `whileCondition` holds; `loop` gets the seconds elapsed so far.
  Looper(Condition whileCondition, Loop loop, Callback start = {}, Callback end = {});

  float progress() const { return state_->progress; }
  void progress(float value) { state_->progress = value; }
  const engine::RoutineHandle& task() const { return task_; }
  void task(engine::RoutineHandle value) { task_ = std::move(value); }

  // Ends the loop where it stands; `end` is not called, not even when the loop is
  // stopped from inside its own last step.
  void Stop() {
    state_->stopped = true;
    task_.Stop();
  }

  // Shared between this object (and its copies) and the running routine, which
  // keeps it alive after the Looper itself is gone.
  struct State {
    float progress = 0.0f;
    bool stopped = false;
  };

 private:
  // From the engine's routine memory, like the frame of the routine it is shared with.
  std::shared_ptr<State> state_ = std::allocate_shared<State>(engine::RoutineAllocator<State>());
  engine::RoutineHandle task_;
};

}  // namespace Zenko::Timers
