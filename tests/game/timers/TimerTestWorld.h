#pragma once
// A test world with the timing utilities' components registered and one frame
// already run, so the frame clocks hold real values when a test starts.

#include "engine/content/ComponentRegistry.h"
#include "tests/support/TestWorld.h"

void RegisterTimerComponents(engine::ComponentRegistry& registry);

namespace timers_test {

class TimerWorld : public testing_support::TestWorld {
 public:
  explicit TimerWorld(float firstFrame = 1.0f / 60.0f) {
    RegisterTimerComponents(registry());
    Step(1, firstFrame);
  }
};

}  // namespace timers_test
