// Routines waiting for other routines wake in the pass where those end, however
// many routines run and in whatever order they were started.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

class Waiter : public engine::Component {
 public:
  std::vector<std::string> log;
  bool go = false;
  engine::RoutineHandle target;

  engine::Routine Frames(int frames, std::string name) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    Note(name);
  }
  // Starts waiting a frame later, for whatever `target` holds by then.
  engine::Routine WaitForTarget(std::string name) {
    co_await engine::NextFrame{};
    co_await engine::WaitRoutine{target};
    Note(name);
  }
  engine::Routine WaitForHandle(engine::RoutineHandle handle, std::string name) {
    co_await engine::WaitRoutine{handle};
    Note(name);
  }
  engine::Routine Chain(int depth) {
    if (depth == 0) {
      co_await engine::WaitUntil([this] { return go; });
    } else {
      co_await Chain(depth - 1);
    }
    Note("level " + std::to_string(depth));
  }
  void Note(const std::string& what) { log.push_back(what + " @" + std::to_string(engine::Time::frameCount())); }
};

TEST(RoutineWaitTest, WaitersWakeInTheFrameTheirRoutineEnds) {
  testing_support::TestWorld world;
  world.Step();
  Waiter& w = world.engine().CreateObject("W").AddComponent<Waiter>();
  // Many routines that end unawaited around the ones that are waited for.
  for (int i = 0; i < 50; ++i) w.StartRoutine(w.Frames(2, "filler"));
  // Each waiter sits in the list before the routine it waits for.
  w.StartRoutine(w.WaitForTarget("after late"));
  w.target = w.StartRoutine(w.Frames(2, "late"));
  w.StartRoutine(w.Chain(3));  // each level starts the next as its child
  world.Step(2);
  w.go = true;
  world.Step(1);
  const std::vector<std::string> tail(w.log.end() - 6, w.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"late @3", "after late @3", "level 0 @4", "level 1 @4", "level 2 @4",
                                            "level 3 @4"}));
  EXPECT_EQ(world.engine().routines().runningCount(), 0u);
}

TEST(RoutineWaitTest, RoutinesEndingAtOnceLeaveNothingBehind) {
  testing_support::TestWorld world;
  world.Step();
  Waiter& w = world.engine().CreateObject("W").AddComponent<Waiter>();
  engine::RoutineHandle pending = w.StartRoutine(w.Frames(1, "pending"));
  for (int i = 0; i < 100; ++i) w.StartRoutine(w.Frames(0, "at once"));
  EXPECT_EQ(w.log.size(), 100u);
  EXPECT_EQ(world.engine().routines().runningCount(), 1u);
  w.StartRoutine(w.WaitForHandle(pending, "after pending"));
  world.Step();
  EXPECT_EQ(w.log.back(), "after pending @2");
}

TEST(RoutineWaitTest, WaitingOnAHandleKeepsItsReferenceCount) {
  testing_support::TestWorld world;
  Waiter& w = world.engine().CreateObject("W").AddComponent<Waiter>();
  const engine::RoutineHandle target = w.StartRoutine(w.Frames(1, "target"));
  const engine::RoutineHandle copy = target;
  w.StartRoutine(w.WaitForHandle(target, "waiter"));
  world.Step(2);
  ASSERT_EQ(w.log.size(), 2u);
  EXPECT_EQ(target.control().use_count(), 2) << "only our two copies are left";
}

}  // namespace
