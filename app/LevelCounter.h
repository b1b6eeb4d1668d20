#pragma once
// Counts the levels a run plays, for soak runs: each time the level scene loads
// it writes a "level_start" trace event with the number of the level it plays,
// how many levels this run has started and the process's memory, and once the
// run has played as many levels as it was given it asks the run to end, before
// the next level plays a frame.

#include <optional>

#include "engine/core/Event.h"

namespace engine {
class Engine;
}

class LevelCounter {
 public:
  // `limit`: end the run when a level past this many starts; none plays on.
  LevelCounter(engine::Engine& engine, std::optional<long long> limit);
  ~LevelCounter();
  LevelCounter(const LevelCounter&) = delete;
  LevelCounter& operator=(const LevelCounter&) = delete;

  long long started() const { return started_; }
  bool done() const { return limit_ && started_ > *limit_; }

 private:
  engine::Engine& engine_;
  std::optional<long long> limit_;
  long long started_ = 0;
  engine::SubscriptionId subscription_ = 0;
};
