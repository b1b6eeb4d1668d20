// Loops and timelines: the values their steps see, when they end, and how they stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/timers/Looper.h"
#include "game/timers/Timeline.h"
#include "tests/game/timers/TimerTestWorld.h"

namespace {

using Zenko::Timers::Looper;
using Zenko::Timers::Timeline;

// Drives Looper and Timeline by hand, one fixed frame at a time, and compares what they report
// with sequences worked out beforehand. A test builds a loop or timeline, whose first step can
// already run in the constructor, then advances frames through world.Step and reads the recorded
// calls, progress() and task().running(). The calls write to a Trace or to locals held by pointer
// or reference, so those have to outlive the loop using them. A frame of 0.25 s is exact in
// binary, so sums such as 0.75 and 1 carry no rounding error.
constexpr float kFrame = 0.25f;

// What a loop reported, in order: "start", the step values, "end".
struct Trace {
  std::vector<std::string> calls;
  Looper::Loop loop() {
    // std::to_string writes six decimals and five characters are kept, which cuts rather than
    // rounds: 0.416667 is stored as 0.416.
    return [this](float v) { calls.push_back(std::to_string(v).substr(0, 5)); };
  }
  Looper::Callback start() {
    return [this] { calls.push_back("start"); };
  }
  Looper::Callback end() {
    return [this] { calls.push_back("end"); };
  }
};

using Calls = std::vector<std::string>;

class LooperTest : public ::testing::Test {
 protected:
  // One 0.25 s frame has run before the test body starts, so a Looper's constructor step has a
  // real frame length to add: a one second loop reads 0.25 right after it is built.
  timers_test::TimerWorld world{kFrame};
  Trace trace;
};

TEST_F(LooperTest, TimedLoopSeesZeroThenElapsedSharesThenExactlyOne) {
  Looper looper(1.0f, trace.loop(), trace.start(), trace.end());
  EXPECT_EQ(trace.calls, (Calls{"start", "0.000"})) << "the first step runs in the constructor";
  EXPECT_FLOAT_EQ(looper.progress(), 0.25f);
  // A step gets the share as it stood before its own frame time was added. After these three
  // frames the total has reached 1, but the value 1 has not been passed yet, so the loop needs a
  // fourth.
  world.Step(3, kFrame);
  EXPECT_EQ(trace.calls, (Calls{"start", "0.000", "0.250", "0.500", "0.750"}));
  EXPECT_TRUE(looper.task().running());
  world.Step(1, kFrame);
  EXPECT_EQ(trace.calls, (Calls{"start", "0.000", "0.250", "0.500", "0.750", "1.000", "end"}));
  EXPECT_FALSE(looper.task().running());
  world.Step(2, kFrame);
  EXPECT_EQ(trace.calls.size(), 7u);
}

// With a 0.6 s span the shares are 0, 0.25 / 0.6 and 0.5 / 0.6. The next total, 0.75, makes a
// share of 1.25: progress() keeps that, while the last step is handed exactly 1.
TEST_F(LooperTest, ALongLastFrameStillEndsOnExactlyOne) {
  Looper looper(0.6f, trace.loop(), {}, trace.end());
  world.Step(2, kFrame);  // t = 0.75 after this: past the span
  world.Step(1, kFrame);
  EXPECT_EQ(trace.calls, (Calls{"0.000", "0.416", "0.833", "1.000", "end"}));
  EXPECT_GT(looper.progress(), 1.0f) << "progress keeps the last share, which can pass 1";
}

TEST_F(LooperTest, LoopsWithNothingToDoCallStartAndEndOnly) {
  struct Case {
    const char* what;
    std::function<void(Trace&)> make;
  };
  // The argument's type picks the kind of loop: 0.0f and -1.0f are times, a plain 0 is a frame
  // count, and a lambda is a condition.
  const Case cases[] = {
      {"zero time", [](Trace& t) { Looper(0.0f, t.loop(), t.start(), t.end()); }},
      {"negative time", [](Trace& t) { Looper(-1.0f, t.loop(), t.start(), t.end()); }},
      {"zero frames", [](Trace& t) { Looper(0, t.loop(), t.start(), t.end()); }},
      {"false condition", [](Trace& t) { Looper([] { return false; }, t.loop(), t.start(), t.end()); }},
  };
  for (const Case& c : cases) {
    // A fresh Trace per case keeps the calls apart. It dies with the iteration, which is fine
    // because these loops have ended by then.
    Trace t;
    c.make(t);
    EXPECT_EQ(t.calls, (Calls{"start", "end"})) << c.what;
  }
  // Optional calls may be left out.
  Looper(0.0f, trace.loop());
  Looper(0, trace.loop());
  EXPECT_TRUE(trace.calls.empty());
}

// Values trail by one frame: the constructor and the first frame both pass 0, the second passes
// 1/3, and the third calls end. Progress therefore stops at 2/3, and no step sees 1.
TEST_F(LooperTest, FrameLoopCallsFramesTimesWithoutAFinalOne) {
  Looper looper(3, trace.loop(), trace.start(), trace.end());
  EXPECT_EQ(trace.calls, (Calls{"start", "0.000"}));
  world.Step(2, kFrame);
  EXPECT_EQ(trace.calls, (Calls{"start", "0.000", "0.000", "0.333"}));
  world.Step(1, kFrame);  // the third frame after construction
  EXPECT_EQ(trace.calls, (Calls{"start", "0.000", "0.000", "0.333", "end"}));
  EXPECT_FLOAT_EQ(looper.progress(), 2.0f / 3.0f);
}

TEST_F(LooperTest, ConditionalLoopPassesElapsedSecondsAndLeavesProgressAlone) {
  int left = 3;
  // The condition is asked before each step. It sees 3, 2 and 1, giving steps at 0, 0.25 and 0.5
  // s, then sees 0 and the loop ends.
  Looper looper([&] { return left-- > 0; }, trace.loop(), trace.start(), trace.end());
  world.Step(4, kFrame);
  EXPECT_EQ(trace.calls, (Calls{"start", "0.000", "0.250", "0.500", "end"}));
  EXPECT_EQ(looper.progress(), 0.0f);
}

TEST_F(LooperTest, StopEndsTheLoopWithoutItsEndCall) {
  Looper looper(1.0f, trace.loop(), trace.start(), trace.end());
  Looper copy = looper;  // copies share the running loop
  world.Step(1, kFrame);
  copy.Stop();
  world.Step(5, kFrame);
  EXPECT_EQ(trace.calls, (Calls{"start", "0.000", "0.250"}));
  EXPECT_FALSE(looper.task().running());

  // Stopped from inside its own last step, it still skips `end`.
  bool ended = false;
  // The optional gives the step a name for its own Looper, which does not exist yet when the
  // lambda is written.
  std::optional<Looper> last;
  last.emplace(
      0.5f,
      [&](float p) {
        // The step inside emplace passes 0, so `last` is first used at p == 1, two frames later,
        // when it holds the finished Looper.
        if (p == 1.0f) last->Stop();
      },
      nullptr, [&] { ended = true; });
  world.Step(3, kFrame);
  EXPECT_FALSE(ended);
  EXPECT_FALSE(last->task().running());
}

TEST_F(LooperTest, ALoopOutlivesItsLooperObject) {
  { Looper(0.5f, trace.loop(), {}, trace.end()); }
  world.Step(3, kFrame);
  EXPECT_EQ(trace.calls, (Calls{"0.000", "0.500", "1.000", "end"}));
}

// A loop holds what its calls capture (handles, a pose: more than std::function
// keeps in place) until it has run out or been stopped, then lets it go.
TEST_F(LooperTest, WhatTheCallsCaptureLivesAsLongAsTheLoopAndNoLonger) {
  auto held = std::make_shared<int>(7);
  const engine::Vec3 offset(1, 2, 3);
  std::vector<int> seen;
  // Each call adds 7 + 7 + 3 = 17 to seen, so a damaged capture would show up as another number.
  auto see = [held, again = held, offset, &seen](float) { seen.push_back(*held + *again + static_cast<int>(offset.z)); };
  Looper ran(0.5f, see, [held] {}, [held, &seen] { seen.push_back(-*held); });
  // Moving `see` empties the handles in the local closure. A copy here would keep two references
  // alive and the count could not return to 1.
  Looper stopped(5.0f, std::move(see), [held] {}, [held] {});
  EXPECT_GT(held.use_count(), 1);
  world.Step(3, kFrame);
  stopped.Stop();
  world.Step(1, kFrame);
  EXPECT_EQ(held.use_count(), 1) << "both loops let go of their captures";
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen.front(), 17);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), -7), 1) << "the loop that ran out called its end";
}

// At scale 0 frames still run but add no time, so the loop repeats 0.25 and the event at 0.5 s
// waits. Back at scale 1, four frames bring the loop through 0.25, 0.5 and 0.75 to 1 and its end.
TEST_F(LooperTest, TimeScaleZeroFreezesLoopsAndTimelines) {
  Looper timed(1.0f, trace.loop(), {}, trace.end());
  auto events = std::make_shared<std::vector<Timeline::Event>>();
  events->emplace_back(0.5f, [&] { trace.calls.push_back("event"); });
  Timeline timeline(1.0f, events);
  engine::Time::timeScale(0.0f);
  world.Step(20, kFrame);
  EXPECT_EQ(trace.calls.back(), "0.250") << "the step repeats the value it had";
  EXPECT_FLOAT_EQ(timed.progress(), 0.25f);
  EXPECT_FLOAT_EQ(timeline.progress(), 0.25f);
  EXPECT_FALSE((*events)[0].executed());
  engine::Time::timeScale(1.0f);
  world.Step(4, kFrame);
  EXPECT_TRUE((*events)[0].executed());
  EXPECT_EQ(trace.calls.back(), "end");
}

TEST(TimelineTest, RunsEachEventOnceOnTheFirstStepThatReachesIt) {
  timers_test::TimerWorld world(kFrame);
  std::vector<std::string> ran;
  auto events = std::make_shared<std::vector<Timeline::Event>>();
  events->emplace_back(0.0f, [&] { ran.push_back("at 0"); });
  events->emplace_back(0.5f, [&] { ran.push_back("at 0.5"); });
  events->emplace_back(1.5f, [&] { ran.push_back("at 1.5"); });
  events->emplace_back(0.25f, [&] { ran.push_back("at 0.25"); });  // due with the first, after it in the list
  // The constructor's step covers the time up to 0.25 s, so it runs both events due by then, in
  // list order.
  Timeline timeline(1.0f, events);
  EXPECT_EQ(ran, (std::vector<std::string>{"at 0", "at 0.25"}));
  EXPECT_FLOAT_EQ(timeline.progress(), 0.25f);
  world.Step(1, kFrame);
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran.back(), "at 0.5");
  world.Step(10, kFrame);
  EXPECT_EQ(ran.size(), 3u) << "an event past the end never runs";
  EXPECT_TRUE((*events)[1].executed());
  EXPECT_FALSE((*events)[2].executed());
  EXPECT_FLOAT_EQ(timeline.progress(), 1.0f);
  EXPECT_FALSE(timeline.task().running());
  EXPECT_EQ(timeline.events(), events) << "the caller's list, not a copy";
}

TEST(TimelineTest, SharedListSkipsRunEventsAndSeesRetiming) {
  timers_test::TimerWorld world(kFrame);
  int a = 0;
  int b = 0;
  auto events = std::make_shared<std::vector<Timeline::Event>>();
  events->emplace_back(0.0f, [&] { ++a; });
  events->emplace_back(2.0f, [&] { ++b; });
  (*events)[0].Trigger();
  (*events)[0].Trigger();
  EXPECT_EQ(a, 1) << "Trigger runs once";
  // The timeline skips events already marked as executed, whoever ran them. It reads the shared
  // list as it goes, so moving the second event from 2 s to 0.5 s brings it within reach of the
  // next two frames.
  Timeline timeline(1.0f, events);
  EXPECT_EQ(a, 1) << "already executed before the start";
  (*events)[1].time(0.5f);  // the caller moves a waiting event in
  world.Step(2, kFrame);
  EXPECT_EQ(b, 1);
}

TEST(TimelineTest, NoDurationMeansNoSteps) {
  timers_test::TimerWorld world(kFrame);
  int ran = 0;
  // Even an event at time 0 stays unrun, since a timeline without duration takes no first step.
  Timeline timeline(0.0f, std::vector<Timeline::Event>{{0.0f, [&] { ++ran; }}});
  world.Step(3, kFrame);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(timeline.progress(), 0.0f);
  EXPECT_THROW(Timeline(1.0f, Timeline::Events{}), std::invalid_argument);
  EXPECT_THROW(Timeline::Event(1.0f, {}), std::invalid_argument);
}

}  // namespace
