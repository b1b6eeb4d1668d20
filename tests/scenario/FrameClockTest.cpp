// Frame lengths of a run: fixed headless, the real clock's in a window, with the
// time spent writing screenshots left out.

#include <gtest/gtest.h>

#include "app/FrameClock.h"

namespace {

TEST(FrameClock, WindowedFramesLeaveOutTheTimeCapturesTook) {
  double now = 100.0, captured = 0.0;
  FrameClock clock(
      0.0, [&] { return now; }, [&] { return captured; });
  now += 0.016;
  EXPECT_NEAR(clock.Next(), 0.016, 1e-9);
  // A frame that wrote a screenshot took 0.2 s more, none of it game time.
  now += 0.216;
  captured += 0.2;
  EXPECT_NEAR(clock.Next(), 0.016, 1e-9);
  now += 0.017;
  EXPECT_NEAR(clock.Next(), 0.017, 1e-9);
}

TEST(FrameClock, HeadlessFramesAreFixed) {
  double now = 0.0;
  FrameClock clock(
      0.02, [&] { return now; }, [] { return 0.0; });
  now += 5.0;
  EXPECT_DOUBLE_EQ(clock.Next(), 0.02);
}

}  // namespace
