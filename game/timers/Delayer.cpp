#include "game/timers/Delayer.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Routine.h"
#include "game/timers/TaskHost.h"

namespace Zenko::Timers {

namespace {

// Takes everything by value: the coroutine frame owns it, so the Delayer object
// itself can be a temporary.
engine::Routine DelayRoutine(float time, int frames, Delayer::Callback callback) {
  if (time > 0.0f) co_await engine::WaitRealSeconds{time};
  if (frames >= 1) {
    int count = 0;
    while (count < frames) {
      co_await engine::NextFrame{};
      ++count;
    }
  }
  callback();
}

void Run(float time, int frames, Delayer::Callback callback) {
  if (!callback) throw std::invalid_argument("Delayer needs a callback");
  TaskHost::Instance().StartRoutine(DelayRoutine(time, frames, std::move(callback)));
}

}  // namespace

Delayer::Delayer(float time, Callback callback) { Run(time, 0, std::move(callback)); }

Delayer::Delayer(int frames, Callback callback) { Run(0.0f, frames, std::move(callback)); }

}  // namespace Zenko::Timers
