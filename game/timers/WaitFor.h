#pragma once
// Runs a callback once, as soon as a condition holds: checked at once, then once
// per frame. There is no time-out; a condition that never holds keeps it pending
// until the task host goes away.

#include <functional>

namespace Zenko::Timers {

class WaitFor {
 public:
  using Condition = std::function<bool()>;
  using Callback = std::function<void()>;

  WaitFor(Condition condition, Callback callback);
};

}  // namespace Zenko::Timers
