/*
 * Walks a shared event list once per frame from a routine on the task host, firing what has come
 * due on a clock of its own. The routine holds its own references to the list and the state, so it
 * can outlast the Timeline object.
 */
#include "game/timers/Timeline.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Time.h"
#include "game/timers/TaskHost.h"

namespace Zenko::Timers {

namespace {

engine::Routine TimelineRoutine(std::shared_ptr<Timeline::State> state, float duration, Timeline::Events events) {
  float t = 0.0f;
  // The clock moves before the walk, so the last step may overshoot: a duration of 1 with 0.4 s
  // frames ends at 1.2 and still fires an event set at 1.1. A duration of 0 fires nothing.
  while (t < duration) {
    t += engine::Time::deltaTime();
    state->progress = t / duration;
    // By index and re-reading the size: the actions run in the middle of the walk.
    for (size_t i = 0; i < events->size(); ++i) {
      Timeline::Event& e = (*events)[i];
      if (!e.executed() && e.time() <= t) e.Trigger();
    }
    co_await engine::NextFrame{};
  }
}

}  // namespace

Timeline::Event::Event(float time, Action action) : action(std::move(action)), time_(time) {
  if (!this->action) throw std::invalid_argument("Timeline event needs an action");
}

void Timeline::Event::Trigger() {
  if (executed_) return;
  if (action) action();
  executed_ = true;
}

Timeline::Timeline(float duration, Events events) : events_(std::move(events)) {
  if (!events_) throw std::invalid_argument("Timeline needs a list of events");
  task_ = TaskHost::Instance().StartRoutine(TimelineRoutine(state_, duration, events_));
}

Timeline::Timeline(float duration, std::vector<Event> events)
    : Timeline(duration, std::make_shared<std::vector<Event>>(std::move(events))) {}

}  // namespace Zenko::Timers
