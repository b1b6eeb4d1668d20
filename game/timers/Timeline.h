#pragma once
// Fires one-shot events at set times while its own game-time clock runs for a
// duration. An event due in a step runs in that step, in the order of the list.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace Zenko::Timers {

class Timeline {
 public:
  // One action at a time from the timeline's start; it runs at most once.
  class Event {
   public:
    using Action = std::function<void()>;
    Event(float time, Action action);

    Action action;

    float time() const { return time_; }
    void time(float value) { time_ = value; }
    bool executed() const { return executed_; }
    void executed(bool value) { executed_ = value; }

    // Runs the action unless it has run already.
    void Trigger();

   private:
    float time_;
    bool executed_ = false;
  };

  // The list is shared with the caller, not copied: the caller keeps seeing which
  // events have run and may retime the ones still waiting. A shared pointer rather
  // than a view over the caller's storage, because a timeline is fire and forget
  // and must not outlive the array it walks. An action may change the events but
  // must not add to or remove from the list while the timeline runs.
  using Events = std::shared_ptr<std::vector<Event>>;

  Timeline(float duration, Events events);
  // Takes the list over; it stays reachable through events().
  Timeline(float duration, std::vector<Event> events);

  float progress() const { return state_->progress; }
  void progress(float value) { state_->progress = value; }
  const engine::RoutineHandle& task() const { return task_; }
  void task(engine::RoutineHandle value) { task_ = std::move(value); }
  const Events& events() const { return events_; }

  struct State {
    float progress = 0.0f;
  };

 private:
  // From the engine's routine memory, like the frame of the routine it is shared with.
  std::shared_ptr<State> state_ = std::allocate_shared<State>(engine::RoutineAllocator<State>());
  Events events_;
  engine::RoutineHandle task_;
};

}  // namespace Zenko::Timers
