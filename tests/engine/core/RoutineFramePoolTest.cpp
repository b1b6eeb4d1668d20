// Routines' memory: what an ended routine used serves the next one, more is
// taken only when more are alive at once, and a block may outlive its engine.

#include <gtest/gtest.h>

#include "engine/core/RoutineFramePool.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::RoutineFramePool;

class Waits : public engine::Component {
 public:
  engine::Routine Frames(int n) {
    for (int i = 0; i < n; ++i) co_await engine::NextFrame{};
  }
};

TEST(RoutineFramePoolTest, BlocksAreKeptBySizeAndReused) {
  RoutineFramePool pool;
  void* a = pool.Allocate(100);
  void* b = pool.Allocate(100);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.liveBlocks(), 2u);
  RoutineFramePool::Free(a);
  EXPECT_EQ(pool.spareBlocks(), 1u);
  void* reused = pool.Allocate(120);
  EXPECT_EQ(reused, a) << "the same size step";
  void* other = pool.Allocate(300);
  EXPECT_NE(other, a);
  RoutineFramePool::Free(other);
  void* third = pool.Allocate(100);
  EXPECT_NE(third, other) << "another size step is not served from it";
  // Too big to keep: never in a free list.
  void* big = pool.Allocate(RoutineFramePool::kLargestPooled + 1);
  const size_t spare = pool.spareBlocks();
  RoutineFramePool::Free(big);
  EXPECT_EQ(pool.spareBlocks(), spare);
  for (void* p : {b, reused, third}) RoutineFramePool::Free(p);
}

TEST(RoutineFramePoolTest, RoutinesOfAnEngineReuseTheMemoryOfThoseThatEnded) {
  testing_support::TestWorld world;
  Waits& w = world.engine().CreateObject("W").AddComponent<Waits>();
  const RoutineFramePool& memory = world.engine().routines().memory();
  for (int i = 0; i < 3; ++i) w.StartRoutine(w.Frames(1));
  const size_t atOnce = memory.liveBlocks();
  EXPECT_GE(atOnce, 3u) << "each routine's frame, and its handle's control";
  world.Step(2);
  EXPECT_EQ(memory.liveBlocks(), 0u);
  const size_t kept = memory.spareBlocks();
  EXPECT_EQ(kept, atOnce);
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 3; ++i) w.StartRoutine(w.Frames(1));
    world.Step(2);
  }
  EXPECT_EQ(memory.spareBlocks(), kept) << "no block more than the most alive at once";
}

TEST(RoutineFramePoolTest, AHandleMayOutliveItsEngineAndANewEngineKeepsItsOwnMemory) {
  engine::RoutineHandle outlives;
  {
    testing_support::TestWorld first;
    Waits& w = first.engine().CreateObject("W").AddComponent<Waits>();
    outlives = w.StartRoutine(w.Frames(100));
    ASSERT_TRUE(outlives.running());
  }
  EXPECT_FALSE(outlives.running());
  testing_support::TestWorld second;
  EXPECT_EQ(second.engine().routines().memory().spareBlocks(), 0u);
  outlives = {};  // its control block goes back to the heap, not into the second engine
  EXPECT_EQ(second.engine().routines().memory().spareBlocks(), 0u);
}

}  // namespace
