/*
 * Polls a condition from a routine on the task host, which owns both callables, so the WaitFor
 * object itself may go at once.
 */
#include "game/timers/WaitFor.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Routine.h"
#include "game/timers/TaskHost.h"

namespace Zenko::Timers {

namespace {

engine::Routine WaitRoutine(WaitFor::Condition condition, WaitFor::Callback callback) {
  while (!condition()) co_await engine::NextFrame{};
  callback();
}

}  // namespace

// Both checks come before the routine starts, so a rejected call leaves nothing pending.
WaitFor::WaitFor(Condition condition, Callback callback) {
  if (!condition) throw std::invalid_argument("WaitFor needs a condition");
  if (!callback) throw std::invalid_argument("WaitFor needs a callback");
  TaskHost::Instance().StartRoutine(WaitRoutine(std::move(condition), std::move(callback)));
}

}  // namespace Zenko::Timers
