#pragma once
// Runs a callback once, later: after seconds of real time (the time scale does not
// slow it) or after a number of frames. Fire and forget: constructing one starts
// it on the task host, and only the host's destruction can drop it.

#include <functional>

namespace Zenko::Timers {

class Delayer {
 public:
  using Callback = std::function<void()>;

  // After `time` seconds of real time; at once (before returning) when `time` <= 0.
  Delayer(float time, Callback callback);
  // A double literal means seconds too, so `Delayer(1.5, ...)` is not ambiguous.
  Delayer(double time, Callback callback) : Delayer(static_cast<float>(time), std::move(callback)) {}
  // On the `frames`-th frame from now; at once when `frames` < 1.
  Delayer(int frames, Callback callback);
};

}  // namespace Zenko::Timers
