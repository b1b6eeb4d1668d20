// The real-time countdown and the two time value types.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Time.h"
#include "game/timers/RangeValue.h"
#include "game/timers/TaskHost.h"
#include "game/timers/Timer.h"
#include "game/timers/Timestamp.h"
#include "tests/game/timers/TimerTestWorld.h"

namespace {

using Zenko::Timers::RangeValue;
using Zenko::Timers::Timer;
using Zenko::Timers::Timestamp;

// Checks timers on real time, timestamps on game time, and ranges both as values and as loaded
// content. A Timer given callbacks in its constructor ticks itself from frame to frame, while one
// without them moves on when its owner calls Tick(). In both cases the tick that rings still
// returns true and the one after it returns false, which is what ends a self ticker. The tests
// advance frames with world.Step and read calls, flags and times in between, so the frame counts
// between checks matter.
constexpr float kFrame = 0.25f;  // exact in binary, so real-time sums are too

struct Heard {
  std::vector<std::string> calls;
  Timer::Callback on(const char* what) {
    // The closure keeps both pointers, so the Heard object and the text must outlive the timer.
    // String literals do.
    return [this, what] { calls.push_back(what); };
  }
};
using Calls = std::vector<std::string>;

TEST(TimerTest, SelfTickingTimerRingsOnceOnRealTimeAndThenStopsTicking) {
  timers_test::TimerWorld world(kFrame);
  engine::Time::timeScale(0.0f);  // real time: the time scale does not hold it
  Heard heard;
  Timer timer(2.0f, heard.on("start"), heard.on("ring"));
  EXPECT_EQ(heard.calls, (Calls{"start"}));
  EXPECT_TRUE(timer.Started());
  // Seven frames make 1.75 of 2 seconds, or 7/8, one frame short of the ring.
  world.Step(7, kFrame);
  EXPECT_EQ(heard.calls, (Calls{"start"}));
  EXPECT_FLOAT_EQ(timer.TimeNormalized(), 7.0f / 8.0f);
  world.Step(1, kFrame);  // 2 real seconds
  EXPECT_EQ(heard.calls, (Calls{"start", "ring"}));
  EXPECT_TRUE(timer.Finished());
  EXPECT_FALSE(timer.Started());
  EXPECT_TRUE(timer.selfTicker().running()) << "the ring tick was a true one";
  world.Step(1, kFrame);
  EXPECT_FALSE(timer.selfTicker().running());
  // By the end 7 + 1 + 1 + 8 = 17 frames have passed, so raw time reads 4.25 s although the timer
  // rang at 2 s.
  world.Step(8, kFrame);
  EXPECT_EQ(heard.calls.size(), 2u);
  EXPECT_FLOAT_EQ(timer.TimeRaw(), 4.25f) << "raw time is not clamped";
}

TEST(TimerTest, OwnerTickedTimerReportsRunningRingAndAfter) {
  timers_test::TimerWorld world(kFrame);
  Timer timer(0.5f);
  int rings = 0;
  timer.OnTimerRing.Subscribe([&] { ++rings; });
  EXPECT_FALSE(timer.needsSelfTicker());
  std::vector<bool> ticks;
  // Tick comes before Step, so the four ticks fall at 0, 0.25, 0.5 and 0.75 s. The third rings and
  // is still true; the fourth finds the timer finished.
  for (int i = 0; i < 4; ++i) {
    ticks.push_back(timer.Tick());
    world.Step(1, kFrame);
  }
  EXPECT_EQ(ticks, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(rings, 1);
}

TEST(TimerTest, RingNowDoesNotRingAgainWhenTheTimeRunsOut) {
  timers_test::TimerWorld world(kFrame);
  Heard heard;
  Timer timer(1.0f, heard.on("start"), heard.on("ring"));
  world.Step(1, kFrame);
  timer.Ring();
  EXPECT_EQ(heard.calls, (Calls{"start", "ring"}));
  EXPECT_TRUE(timer.Finished());
  // Eight more frames carry the clock well past the 1 s duration, where a timer that had not noted
  // the early ring would ring again.
  world.Step(8, kFrame);
  EXPECT_EQ(heard.calls, (Calls{"start", "ring"}));
  EXPECT_FALSE(timer.selfTicker().running());
}

TEST(TimerTest, RestartFromTheRingHandlerKeepsTheSameTicker) {
  timers_test::TimerWorld world(kFrame);
  int rings = 0;
  // The handler has to reach the timer it belongs to, so the variable exists first and the timer
  // is built into it.
  std::optional<Timer> timer;
  timer.emplace(0.5f, nullptr, [&] {
    if (++rings == 1) timer->Reset();
  });
  // Kept from before the ring, this shows that Reset inside the handler reuses the running ticker
  // instead of starting a second one, and lets its end be checked later.
  const auto ticker = timer->selfTicker().control();
  world.Step(2, kFrame);
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(timer->selfTicker().control(), ticker);
  EXPECT_TRUE(timer->Started());
  world.Step(2, kFrame);
  EXPECT_EQ(rings, 2);
  world.Step(2, kFrame);
  EXPECT_TRUE(ticker->done) << "the one routine ended after the second ring";
}

// "Drop the timer when it rings": the ring handler destroys the timer that raised it,
// from its own ticker, from an owner's Tick() and from Ring().
TEST(TimerTest, ATimerDestroyedByItsOwnRingHandlerIsGoneSafely) {
  timers_test::TimerWorld world(kFrame);
  Calls calls;
  std::unique_ptr<Timer> self;
  self = std::make_unique<Timer>(0.5f, nullptr, [&] {
    // The handler goes on after the reset and reaches `calls` through its own captures, so the
    // callback has to stay alive until it returns, even though its timer is gone.
    self.reset();
    calls.push_back("self");
  });
  // This subscriber comes after the constructor's handler, so the timer is already destroyed when
  // its turn would come and it must not be called.
  self->OnTimerRing.Subscribe([&] { calls.push_back("not after the drop"); });
  world.Step(3, kFrame);
  EXPECT_EQ(self, nullptr);

  std::unique_ptr<Timer> owned = std::make_unique<Timer>(0.25f);
  owned->OnTimerRing.Subscribe([&] {
    owned.reset();
    calls.push_back("owned");
  });
  world.Step(1, kFrame);
  // The true result has to come back from a timer that was destroyed during this very call, so
  // Tick cannot read its members after the ring.
  EXPECT_TRUE(owned->Tick());
  EXPECT_EQ(owned, nullptr);

  std::unique_ptr<Timer> rung = std::make_unique<Timer>(5.0f, nullptr, [&] {
    rung.reset();
    calls.push_back("rung");
  });
  rung->Ring();
  EXPECT_EQ(rung, nullptr);
  world.Step(3, kFrame);
  EXPECT_EQ(calls, (Calls{"self", "owned", "rung"}));
}

TEST(TimerTest, ZeroDurationRingsOnItsFirstTickAfterStarting) {
  timers_test::TimerWorld world(kFrame);
  Heard heard;
  Timer self(0.0f, heard.on("start"), heard.on("ring"));
  EXPECT_EQ(heard.calls, (Calls{"start", "ring"}));
  // With no duration there is nothing to divide by, so the share is fixed at 1.
  EXPECT_EQ(self.TimeNormalized(), 1.0f);

  Timer owned(0.0f);
  EXPECT_TRUE(owned.Tick());
  EXPECT_TRUE(owned.Finished());
  EXPECT_FALSE(owned.Tick());

  // Restarting from the ring handler of a zero timer rings once per frame, not
  // endlessly inside the constructor.
  int rings = 0;
  std::optional<Timer> again;
  again.emplace(0.0f, nullptr, [&] {
    ++rings;
    again->Reset();
  });
  EXPECT_EQ(rings, 1);
  // One ring during construction and one in each of three frames make 4.
  world.Step(3, kFrame);
  EXPECT_EQ(rings, 4);
  again.reset();  // destroying it ends its ticker
  world.Step(2, kFrame);
  EXPECT_EQ(rings, 4);
}

TEST(TimerTest, SetSpeedScalesTheRunningCountdown) {
  timers_test::TimerWorld world(kFrame);
  Timer timer(2.0f);
  world.Step(2, kFrame);
  // Double speed halves the duration from 2 s to 1 s and leaves the start where it was, so the 0.5
  // s already passed now counts as half.
  timer.SetSpeed(2.0f);
  EXPECT_FLOAT_EQ(timer.duration(), 1.0f);
  EXPECT_FLOAT_EQ(timer.TimeNormalized(), 0.5f) << "still measured from the start";
  EXPECT_THROW(timer.SetSpeed(0.0f), std::invalid_argument);
  EXPECT_THROW(timer.SetSpeed(-1.0f), std::invalid_argument);
  EXPECT_FLOAT_EQ(timer.duration(), 1.0f);
}

TEST(TimerTest, ATimerOutlivingItsHostGetsANewTickerOnRestart) {
  timers_test::TimerWorld world(kFrame);
  world.Scene("Level", R"({"objects": []})");
  int rings = 0;
  Timer timer(0.5f, nullptr, [&] { ++rings; });
  // A Single load takes the ticker's host away with the old scene, while the Timer object lives on
  // in the test. Start() then has to create a new ticker, and two frames later the 0.5 s are up.
  world.engine().LoadScene("Level", engine::LoadSceneMode::Single);
  world.Step(4, kFrame);
  EXPECT_EQ(rings, 0) << "its ticker went with the host";
  EXPECT_FALSE(timer.selfTicker().running());
  timer.Start();
  EXPECT_TRUE(timer.selfTicker().running());
  world.Step(2, kFrame);
  EXPECT_EQ(rings, 1);
}

TEST(TimestampTest, CountsGameTimeDownPastItsGoal) {
  timers_test::TimerWorld world(kFrame);
  Timestamp stamp;
  stamp.Set(5.0f);
  // Twelve frames are 3 s, leaving 2 of 5. The second dozen reaches 6 s, so the remainder is -1 s,
  // or -0.2 of the goal: neither value stops at zero.
  world.Step(12, kFrame);
  EXPECT_FLOAT_EQ(stamp.remainingTime(), 2.0f);
  engine::Time::timeScale(0.0f);
  world.Step(8, kFrame);
  EXPECT_FLOAT_EQ(stamp.time(), 3.0f) << "game time: held by a time scale of 0";
  engine::Time::timeScale(1.0f);
  world.Step(12, kFrame);
  EXPECT_FLOAT_EQ(stamp.time(), 6.0f);
  EXPECT_FLOAT_EQ(stamp.remainingTime(), -1.0f);
  EXPECT_FLOAT_EQ(stamp.remainingTimeNormalized(), -0.2f);

  Timestamp empty;
  empty.Set(0.0f);
  world.Step(1, kFrame);
  // A goal of 0 gives 0 here instead of a division by zero.
  EXPECT_EQ(empty.remainingTimeNormalized(), 0.0f);
}

TEST(RangeValueTest, ValuesDeltaAndRandomDraws) {
  timers_test::TimerWorld world;
  const RangeValue range{2.0f, 4.0f};
  EXPECT_FLOAT_EQ(range.GetValue(0.5f), 3.0f);
  // The share is held between 0 and 1, so 2 gives the upper end and -1 the lower.
  EXPECT_FLOAT_EQ(range.GetValue(2.0f), 4.0f);
  EXPECT_FLOAT_EQ(range.GetValue(-1.0f), 2.0f);
  EXPECT_FLOAT_EQ(range.GetDelta(), 2.0f);
  // Both start outside the range on the far side, so the first draw replaces them. With 2000
  // draws, values within 0.1 of either end are practically certain.
  float lo = 10.0f;
  float hi = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    const float v = range.GetRandomValue();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 2.0f);
  EXPECT_LE(hi, 4.0f);
  EXPECT_LT(lo, 2.1f);
  EXPECT_GT(hi, 3.9f);
  EXPECT_EQ((RangeValue{1.5f, 1.5f}.GetRandomValue()), 1.5f);
}

class Idler : public engine::Component {
 public:
  // These defaults show through when content leaves a key out: {"max": 7} loads as 1 to 7.
  RangeValue idleTime{1.0f, 2.0f};
  static void Properties(engine::PropertyDeclaration<Idler>& s) { s.Add("idleTime", &Idler::idleTime); }
};

RangeValue LoadRange(const std::string& json) {
  // A new world per call lets the same type and scene name be used again. The range is returned by
  // value because the component goes with the world.
  testing_support::TestWorld world;
  world.registry().Register<Idler>();
  world.Scene("S", R"({"objects": [{"name": "Titan", "components": [{"type": "Idler", "idleTime": )" + json + "}]}]}");
  world.engine().Boot("S");
  return world.engine().FindObject("Titan")->GetComponent<Idler>()->idleTime;
}

TEST(RangeValueTest, ContentWritesItAsAnObjectOrAPair) {
  struct Case {
    const char* json;
    float min;
    float max;
  };
  const Case cases[] = {
      {R"({"min": 2, "max": 4})", 2, 4},
      {"[2.5, 4]", 2.5f, 4},
      {R"({"max": 7})", 1, 7},  // a key left out keeps the class's value
  };
  for (const Case& c : cases) {
    const RangeValue r = LoadRange(c.json);
    EXPECT_EQ(r.min, c.min) << c.json;
    EXPECT_EQ(r.max, c.max) << c.json;
  }
  for (const char* bad : {"[1]", "[1, 2, 3]", "3", R"({"mid": 1})", R"({"min": "a"})", R"(["a", 1])"}) {
    try {
      LoadRange(bad);
      // Reached when loading did not throw. ADD_FAILURE records it and lets the remaining bad
      // texts run.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const engine::ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Titan"), std::string::npos) << what;
      EXPECT_NE(what.find("Idler"), std::string::npos) << what;
      EXPECT_NE(what.find("idleTime"), std::string::npos) << what;
    }
  }
}

}  // namespace
