// The task host, delays, waits and the delayed switch-on component.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/timers/DelayComponent.h"
#include "game/timers/Delayer.h"
#include "game/timers/Looper.h"
#include "game/timers/TaskHost.h"
#include "game/timers/WaitFor.h"
#include "tests/game/timers/TimerTestWorld.h"

namespace {

using Zenko::Timers::Delayer;
using Zenko::Timers::Looper;
using Zenko::Timers::TaskHost;
using Zenko::Timers::WaitFor;

// Instance creates the host on first use in the active scene and returns the same one until it is
// destroyed.
TEST(TaskHostTest, MakesOneHostAndANewOneOnceItIsDestroyed) {
  timers_test::TimerWorld world;
  TaskHost& first = TaskHost::Instance();
  EXPECT_EQ(&TaskHost::Instance(), &first);
  EXPECT_EQ(first.sceneObject().name(), "RootTaskHost");
  EXPECT_EQ(&first.sceneObject().scene(), &world.engine().activeScene());

  // The reference turns empty as soon as the object is marked for destruction, which a plain
  // pointer could not show. The step further down lets the old host really go, and the replacement
  // must still be the one returned.
  engine::Ref<TaskHost> old(first);
  world.engine().Destroy(first.sceneObject());
  TaskHost& second = TaskHost::Instance();  // same frame: the old one is only marked
  EXPECT_FALSE(old);
  EXPECT_NE(&second, &first);
  world.Step();
  EXPECT_EQ(&TaskHost::Instance(), &second);
}

// A floating-point argument means seconds and an integer means frames, so both forms are tried
// with zero and with a negative value. The callback runs inside the constructor, which is why the
// count is already four before any step.
TEST(DelayerTest, NothingToWaitForRunsBeforeTheConstructorReturns) {
  timers_test::TimerWorld world;
  int calls = 0;
  Delayer(0.0f, [&] { ++calls; });
  Delayer(0, [&] { ++calls; });
  Delayer(-1.0f, [&] { ++calls; });
  Delayer(-2, [&] { ++calls; });
  EXPECT_EQ(calls, 4);
  world.Step(3);
  EXPECT_EQ(calls, 4) << "each runs once";
}

// Started from a frame tick, before that frame's routine pass: the pass of the same
// frame must not count as the first frame.
class DelayOnUpdate : public engine::Component {
 public:
  int frames = 1;
  // Borrowed from the test, which must set it before the delay runs and keep the list alive until
  // then.
  std::vector<long long>* ranOn = nullptr;
  // Update runs every frame; this flag limits the component to one Delayer.
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    Delayer(frames, [this] { ranOn->push_back(engine::Time::frameCount()); });
  }
};

// A delay of n frames made in frame f runs in frame f + n, whether it is started between frames or
// in the middle of one.
TEST(DelayerTest, FrameDelaysCountWholeFramesFromTheStart) {
  timers_test::TimerWorld world;
  std::vector<long long> ranOn;
  // From test code between frames.
  const long long now = engine::Time::frameCount();
  Delayer(1, [&] { ranOn.push_back(engine::Time::frameCount()); });
  Delayer(3, [&] { ranOn.push_back(engine::Time::frameCount()); });
  EXPECT_TRUE(ranOn.empty());
  world.Step(4);
  EXPECT_EQ(ranOn, (std::vector<long long>{now + 1, now + 3}));

  // From a component's frame tick.
  ranOn.clear();
  auto& c = world.engine().CreateObject("Starter").AddComponent<DelayOnUpdate>();
  c.ranOn = &ranOn;
  world.Step(1);  // Start, then Update makes the Delayer
  // This is the frame in which Update made the Delayer. A delay that counted the routine pass of
  // that same frame would already have run, and the list would not be empty.
  const long long started = engine::Time::frameCount();
  EXPECT_TRUE(ranOn.empty());
  world.Step(2);
  EXPECT_EQ(ranOn, (std::vector<long long>{started + 1}));
}

// At a time scale of zero a delay measured in game time would never end. Three steps of 0.25 s
// make 0.75 s, the fourth reaches the 1 s delay, and two more reach 1.5 s.
TEST(DelayerTest, CountsRealSecondsAndIgnoresTheTimeScale) {
  timers_test::TimerWorld world;
  engine::Time::timeScale(0.0f);
  const float gameTime = engine::Time::time();
  int calls = 0;
  Delayer(1.0f, [&] { ++calls; });
  Delayer(1.5, [&] { ++calls; });  // a double literal is seconds too
  world.Step(3, 0.25f);
  EXPECT_EQ(calls, 0);
  world.Step(1, 0.25f);  // one real second
  EXPECT_EQ(calls, 1);
  world.Step(2, 0.25f);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(engine::Time::time(), gameTime) << "game time stood still all along";
}

// An empty callback or condition is refused when the object is made, so the mistake surfaces at
// the call that caused it and not frames later.
TEST(DelayerTest, MissingCallbacksAreRefused) {
  timers_test::TimerWorld world;
  EXPECT_THROW(Delayer(1.0f, {}), std::invalid_argument);
  EXPECT_THROW(Delayer(2, nullptr), std::invalid_argument);
  EXPECT_THROW(WaitFor([] { return true; }, {}), std::invalid_argument);
  EXPECT_THROW(WaitFor({}, [] {}), std::invalid_argument);
}

// A condition that already holds runs its callback inside the constructor; otherwise it is asked
// once in each later frame.
TEST(WaitForTest, ChecksAtOnceThenOncePerFrameUntilItHolds) {
  timers_test::TimerWorld world;
  int checks = 0;
  int calls = 0;
  WaitFor(
      [&] {
        ++checks;
        return true;
      },
      [&] { ++calls; });
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(calls, 1);

  checks = 0;
  calls = 0;
  bool ready = false;
  WaitFor(
      [&] {
        ++checks;
        return ready;
      },
      [&] { ++calls; });
  world.Step(3);
  // One check in the constructor and one in each of three frames make four. The fifth, after ready
  // is set, succeeds and is the last.
  EXPECT_EQ(checks, 4);
  EXPECT_EQ(calls, 0);
  ready = true;
  world.Step(1);
  EXPECT_EQ(calls, 1);
  world.Step(3);
  EXPECT_EQ(checks, 5) << "no checks after it ran";
  EXPECT_EQ(calls, 1);
}

// Pending work belongs to the host object, which lives in the active scene. Replacing that scene
// destroys the host and its routines with it, so neither the callbacks nor the Looper's end
// callback run.
TEST(TaskHostTest, SingleSceneLoadDropsEveryPendingRoutineSilently) {
  timers_test::TimerWorld world;
  world.Scene("Level", R"({"objects": [{"name": "Ground"}]})");
  world.Scene("Menu", R"({"objects": []})");
  world.engine().Boot("Level");

  int calls = 0;
  int ends = 0;
  Delayer(0.5f, [&] { ++calls; });
  Delayer(2, [&] { ++calls; });
  WaitFor([] { return false; }, [&] { ++calls; });
  Looper(
      5.0f, [](float) {}, {}, [&] { ++ends; });
  engine::Ref<TaskHost> oldHost(TaskHost::Instance());

  world.engine().LoadScene("Menu", engine::LoadSceneMode::Single);
  // The load takes effect during this step, so the checks on the old host come after it.
  world.Step(1);
  EXPECT_FALSE(oldHost);
  EXPECT_EQ(world.engine().FindObject("RootTaskHost"), nullptr);
  EXPECT_EQ(world.engine().routines().runningCount(), 0u);
  world.Step(120);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ends, 0);

  // New work after the load makes a new host, this time in the Menu scene, so dropping the old
  // routines does not stop later delays.
  Delayer(0.25f, [&] { ++calls; });
  engine::SceneObject* fresh = world.engine().FindObject("RootTaskHost");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->scene().name(), "Menu");
  world.Step(30);
  EXPECT_EQ(calls, 1);
}

// Starts disabled so the delayed switch-on shows; counts its switch-ons where a
// test can still read them after the lamp is gone.
class Lamp : public engine::Component {
 public:
  int enables = 0;
  // Optional and owned by the test, so the count can still be read after the component is
  // destroyed; null means that only the member above counts.
  int* enableCount = nullptr;
  // Switching off here comes before the first OnEnable, so the count stays at zero until something
  // switches the lamp on.
  void Awake() override { enabled(false); }
  void OnEnable() override {
    ++enables;
    if (enableCount) ++*enableCount;
  }
};

// Another component in front of the lamp, as a RectTransform is on a UI object.
class Plate : public engine::Component {};

// The target text gives an object path and, after the colon, a component type. With Plate in front
// of Lamp, taking the object's first component would switch on the wrong one.
TEST(DelayComponentTest, SwitchesTheNamedComponentOnAfterTheDelayInRealSeconds) {
  timers_test::TimerWorld world;
  world.registry().Register<Lamp>();
  world.registry().Register<Plate>();
  world.Scene("Room", R"({"objects": [
    {"name": "Room", "components": [{"type": "DelayComponent", "target": "Room/Light:Lamp", "delay": 0.5}],
     "children": [{"name": "Light", "components": [{"type": "Plate"}, {"type": "Lamp"}]}]}]})");
  world.engine().Boot("Room");
  Lamp* lamp = world.engine().FindObject("Light")->GetComponent<Lamp>();
  ASSERT_NE(lamp, nullptr);
  engine::Time::timeScale(0.0f);
  // The quarter second of the step that starts the delay does not count towards it, so 0.5 s ends
  // two steps later, in the third.
  world.Step(1, 0.25f);  // Start begins the delay
  EXPECT_FALSE(lamp->enabled());
  world.Step(1, 0.25f);
  EXPECT_FALSE(lamp->enabled());
  world.Step(1, 0.25f);
  EXPECT_TRUE(lamp->enabled());
  EXPECT_EQ(lamp->enables, 1);
}

// The run with the lamp kept shows that this delay does switch it on, so a count of zero in the
// other run comes from the destruction alone.
TEST(DelayComponentTest, ATargetDestroyedDuringTheDelayIsSkipped) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "lamp destroyed" : "lamp kept");
    timers_test::TimerWorld world;
    int enables = 0;
    auto& lampObject = world.engine().CreateObject("Light");
    auto& lamp = lampObject.AddComponent<Lamp>();
    lamp.enableCount = &enables;
    auto& c = world.engine().CreateObject("Door").AddComponent<Zenko::Timers::DelayComponent>();
    c.target(engine::Ref<engine::Component>(lamp));
    c.delay(0.2f);
    // The delay has to be under way before the lamp goes, so this step lets the component start
    // it.
    world.Step(1);
    if (destroy) world.engine().Destroy(lampObject);
    world.Step(30);
    // No routine left running means that the missing target did not leave the delay hanging.
    EXPECT_EQ(world.engine().routines().runningCount(), 0u) << "the delay ran to its end";
    EXPECT_EQ(enables, destroy ? 0 : 1);
  }
}

TEST(DelayComponentTest, WithoutATargetItSaysSoAndDoesNothing) {
  timers_test::TimerWorld world;
  engine::LogCapture log;
  auto& c = world.engine().CreateObject("Door").AddComponent<Zenko::Timers::DelayComponent>();
  c.delay(0.1f);
  world.Step(10);
  // Exactly one line after ten frames shows that the message is given once and not repeated every
  // frame.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("'Door' has no target"), std::string::npos);
}

}  // namespace
