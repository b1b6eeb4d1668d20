// Routines on components, object activation and lookups.

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

// Runner notes what its routines do, and the tests step a TestWorld frame by frame and compare
// those notes with the frame count, the physics clock or the object's state. A routine runs its
// first stretch inside StartRoutine and moves on while the world steps, so the order of starts,
// flag changes and steps in a test decides the expected values. The scene object tests need Runner
// merely as a component to look up, next to checks of parenting.
class Runner : public engine::Component {
 public:
  std::vector<std::string> log;
  engine::Routine Steps() {
    log.push_back("start");
    co_await engine::NextFrame{};
    log.push_back("frame " + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitSeconds{0.5f};
    log.push_back("game " + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitRealSeconds{0.25f};
    log.push_back("real " + std::to_string(engine::Time::frameCount()));
    co_await Child();
    log.push_back("after child");
  }
  // Steps awaits this, so "child done" is logged before "after child".
  engine::Routine Child() {
    co_await engine::WaitUntil([this] { return flag; });
    log.push_back("child done");
  }
  engine::Routine Forever() {
    for (;;) {
      // Counted before the wait: starting the routine gives 1, and two frames then make 3.
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
  engine::Routine Physics() {
    for (;;) {
      co_await engine::NextPhysicsStep{};
      physicsTimes.push_back(engine::Time::time());
    }
  }
  bool flag = false;
  int ticks = 0;
  std::vector<float> physicsTimes;
};

TEST(RoutineTest, WaitsResumeInOrderAndFirstStepRunsAtOnce) {
  testing_support::TestWorld world;
  Runner& r = world.engine().CreateObject("R").AddComponent<Runner>();
  r.StartRoutine(r.Steps());
  EXPECT_EQ(r.log, (std::vector<std::string>{"start"}));
  world.Step(1, 0.1f);  // frame 1
  EXPECT_EQ(r.log.back(), "frame 1");
  world.Step(5, 0.1f);  // 0.5 s of game time later: frame 6
  EXPECT_EQ(r.log.back(), "game 6");
  // With game time stopped the real wait of 0.25 s still ends: two frames give 0.2 s, the third
  // 0.3 s, hence frame 9.
  engine::Time::timeScale(0.0f);
  world.Step(3, 0.1f);  // real time goes on
  EXPECT_EQ(r.log.back(), "real 9");
  world.Step(3, 0.1f);
  EXPECT_EQ(r.log.back(), "real 9") << "waiting for the child's condition";
  r.flag = true;
  // One step has to wake both routines: the child sees the flag and ends, and its parent goes on
  // in the same frame.
  world.Step(1, 0.1f);
  EXPECT_EQ(r.log, (std::vector<std::string>{"start", "frame 1", "game 6", "real 9", "child done", "after child"}));
}

TEST(RoutineTest, RoutinesEndWithDeactivationDestructionOrStop) {
  testing_support::TestWorld world;
  engine::SceneObject& obj = world.engine().CreateObject("R");
  Runner& r = obj.AddComponent<Runner>();
  engine::RoutineHandle h = r.StartRoutine(r.Forever());
  world.Step(2);
  EXPECT_EQ(r.ticks, 3);
  obj.SetActive(false);
  EXPECT_FALSE(h.running());
  world.Step(2);
  EXPECT_EQ(r.ticks, 3);
  obj.SetActive(true);
  // The new routine's first run takes ticks from 3 to 4. Had the old one come back with the
  // object, the step below would count further.
  h = r.StartRoutine(r.Forever());
  h.Stop();
  world.Step();
  EXPECT_EQ(r.ticks, 4);
  h = r.StartRoutine(r.Forever());
  world.engine().Destroy(obj);
  world.Step(2);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(world.engine().routines().runningCount(), 0u);
}

TEST(RoutineTest, PhysicsStepWaitsSeeThePhysicsClock) {
  testing_support::TestWorld world;
  Runner& r = world.engine().CreateObject("R").AddComponent<Runner>();
  r.StartRoutine(r.Physics());
  // One frame of 0.05 s gives three physics steps, the third stamped 0.06, which is past the
  // frame's own time.
  world.Step(1, 0.05f);
  ASSERT_EQ(r.physicsTimes.size(), 3u);
  EXPECT_NEAR(r.physicsTimes[0], 0.02f, 1e-6);
  EXPECT_NEAR(r.physicsTimes[2], 0.06f, 1e-6);
}

TEST(SceneObjectTest, LookupsFollowTheHierarchyAndSkipWhatIsGone) {
  testing_support::TestWorld world;
  auto& e = world.engine();
  engine::SceneObject& root = e.CreateObject("Root");
  engine::SceneObject& mid = e.CreateObject("Mid");
  engine::SceneObject& leaf = e.CreateObject("Leaf");
  mid.node().SetParent(&root.node());
  leaf.node().SetParent(&mid.node());
  Runner& deep = leaf.AddComponent<Runner>();
  EXPECT_EQ(root.GetComponentInChildren<Runner>(), &deep);
  EXPECT_EQ(root.node().Find("Mid/Leaf"), &leaf.node());
  // The search upwards begins at the component's own object.
  EXPECT_EQ(deep.GetComponentInParent<Runner>(), &deep);
  mid.SetActive(false);
  EXPECT_FALSE(leaf.activeInHierarchy());
  EXPECT_EQ(root.GetComponentInChildren<Runner>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Runner>(true), &deep);
  EXPECT_EQ(e.FindFirstObjectOfType<Runner>(), nullptr) << "only active objects count";
  mid.SetActive(true);
  EXPECT_EQ(e.FindFirstObjectOfType<Runner>(), &deep);
  // Lookups miss the component from here on, while the object's list is checked only after a frame
  // has passed.
  e.Destroy(deep);
  EXPECT_EQ(leaf.GetComponent<Runner>(), nullptr);
  world.Step();
  EXPECT_TRUE(leaf.components().empty());
}

TEST(SceneObjectTest, ReparentingKeepsTheWorldPoseWhenAsked) {
  testing_support::TestWorld world;
  auto& e = world.engine();
  engine::SceneObject& a = e.CreateObject("A");
  engine::SceneObject& b = e.CreateObject("B");
  a.node().position({10, 0, 0});
  a.node().rotation(engine::Quat::Euler(0, 90, 0));
  b.node().position({10, 0, 5});
  b.node().SetParent(&a.node(), true);
  EXPECT_NEAR(b.node().position().z, 5.0f, 1e-5);
  EXPECT_NEAR(b.node().localPosition().x, -5.0f, 1e-5);  // (0,0,5) in a frame turned right
  engine::SceneObject& c = e.CreateObject("C");
  // Without keeping the world pose, the new object's zero local position puts it at A, so x
  // becomes 10.
  c.node().SetParent(&a.node(), false);
  EXPECT_NEAR(c.node().position().x, 10.0f, 1e-5);
  a.node().SetParent(&c.node());  // would make a cycle: refused
  EXPECT_EQ(a.node().parent(), nullptr);
}

}  // namespace
