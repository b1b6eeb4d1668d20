#pragma once
// The length of each frame of a run. Headless frames all have the same length;
// windowed ones take the real clock's, less the time spent writing screenshots: a
// capture stalls its frame for a tenth of a second or more, and neither the game
// nor a script's timing should move on while it does.

#include <algorithm>
#include <functional>
#include <utility>

class FrameClock {
 public:
  // A running total in seconds.
  using Seconds = std::function<double()>;

  // `fixed` > 0: every frame is that long. Otherwise frames follow `now`, leaving
  // out whatever `excluded` has added since the frame before.
  FrameClock(double fixed, Seconds now, Seconds excluded)
      : fixed_(fixed),
        now_(std::move(now)),
        excluded_(std::move(excluded)),
        last_(now_()),
        lastExcluded_(excluded_()) {}

  double Next() {
    if (fixed_ > 0.0) return fixed_;
    const double now = now_(), excluded = excluded_();
    const double dt = (now - last_) - (excluded - lastExcluded_);
    last_ = now;
    lastExcluded_ = excluded;
    return std::max(dt, 0.0);
  }

 private:
  double fixed_;
  Seconds now_, excluded_;
  double last_, lastExcluded_;
};
