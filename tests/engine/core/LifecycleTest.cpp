// The frame order, lifecycle hooks, deferred destruction and weak handles.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

using engine::Component;
using engine::Ref;

// Points at the running fixture's list, so components the engine calls back can record without
// being handed the list. It is null outside a fixture, and Note then records nothing.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
 public:
  // Read at each Note, so a label set after AddComponent applies only to later entries; hooks that
  // ran inside AddComponent are recorded under "r".
  std::string label = "r";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* what) {
    if (g_calls) g_calls->push_back(label + "." + what);
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { g_calls = &calls; }
  // Runs before the members are destroyed, so hooks called while world is torn down find null and
  // record nothing.
  ~LifecycleTest() override { g_calls = nullptr; }
  std::vector<std::string> calls;
  testing_support::TestWorld world;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  auto& obj = world.engine().CreateObject("A");
  obj.AddComponent<Recorder>();
  // On an active object AddComponent runs Awake and OnEnable before it returns; Start waits for
  // the first frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  calls.clear();
  world.Step(1, 0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedWhenFirstActivated) {
  auto& obj = world.engine().CreateObject("A");
  obj.SetActive(false);
  obj.AddComponent<Recorder>();
  // A whole frame passes to show that an inactive object gets neither creation hooks nor ticks.
  world.Step();
  EXPECT_TRUE(calls.empty());
  obj.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  obj.SetActive(false);
  EXPECT_EQ(calls.back(), "r.OnDisable");
}

// Switches another object on or off from its own OnEnable.
class Switcher : public Recorder {
 public:
  engine::SceneObject* other = nullptr;
  bool turnOn = true;
  void OnEnable() override {
    // Recorded before the switch, so this object's own entry comes ahead of those the other
    // object's hooks add.
    Recorder::OnEnable();
    other->SetActive(turnOn);
  }
};

TEST_F(LifecycleTest, AnObjectSwitchedOnFromAnotherOnesOnEnableRunsItsHooksAmongTheirs) {
  // A and its child A1 come on together; A's OnEnable switches B (with its child B1)
  // on and C off, while A1's hooks are still to run.
  auto& a = world.engine().CreateObject("A");
  auto& a1 = world.engine().CreateObject("A1");
  a1.node().SetParent(&a.node());
  auto& b = world.engine().CreateObject("B");
  auto& b1 = world.engine().CreateObject("B1");
  b1.node().SetParent(&b.node());
  auto& c = world.engine().CreateObject("C");
  // Both are off before their components are added. On an active object OnEnable would run inside
  // AddComponent, while other is still null.
  a.SetActive(false);
  b.SetActive(false);
  auto& switchB = a.AddComponent<Switcher>();
  switchB.label = "a";
  switchB.other = &b;
  auto& switchC = a1.AddComponent<Switcher>();
  switchC.label = "a1";
  switchC.other = &c;
  switchC.turnOn = false;
  b.AddComponent<Recorder>().label = "b";
  b1.AddComponent<Recorder>().label = "b1";
  c.AddComponent<Recorder>().label = "c";
  // C is active, so its Awake and OnEnable have already run under the default label; only what the
  // activation below causes is to be compared.
  calls.clear();

  a.SetActive(true);
  // B's whole subtree runs inside A's OnEnable, so b and b1 stand between a.OnEnable and a1.Awake.
  // C goes off last, from inside a1's OnEnable.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "b1.Awake",
                                             "b1.OnEnable", "a1.Awake", "a1.OnEnable", "c.OnDisable"}));
  EXPECT_TRUE(b1.activeInHierarchy());
  EXPECT_FALSE(c.activeInHierarchy());
}

TEST_F(LifecycleTest, DestroyEmptiesHandlesAtOnceAndTearsDownAtFrameEnd) {
  auto& obj = world.engine().CreateObject("A");
  auto& child = world.engine().CreateObject("B");
  child.node().SetParent(&obj.node());
  Recorder& rec = child.AddComponent<Recorder>();
  // One handle is to a component on the child, the other to the parent. Only the parent is
  // destroyed below, so the first shows that handles into the subtree empty too.
  Ref<Recorder> ref(rec);
  Ref<engine::SceneObject> objRef(obj);
  world.Step();
  calls.clear();

  world.engine().Destroy(obj);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(world.engine().FindFirstObjectOfType<Recorder>(), nullptr);
  EXPECT_TRUE(calls.empty()) << "OnDestroy waits for the end of the frame";
  world.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(world.engine().objectCount(), 0u);
  // An emptied handle throws when dereferenced, so a stale use fails loudly instead of reading a
  // freed component.
  EXPECT_THROW((void)ref->label, std::logic_error);
}

// Destroys another object from its own OnDestroy, as a level's parts do when the level goes.
class ChainDestroyer : public Component {
 public:
  Ref<engine::SceneObject> next;
  void OnDestroy() override {
    // The handle is tested first because dereferencing an empty one throws: the last object in a
    // chain has no next, and a target may already have been destroyed.
    if (next) engine::Destroy(*next);
  }
};

TEST_F(LifecycleTest, DestroyingFromOnDestroyTearsDownInLaterRoundsWithoutFreeingEarly) {
  auto& a = world.engine().CreateObject("A");
  auto& b = world.engine().CreateObject("B");
  auto& c = world.engine().CreateObject("C");
  // Only a is destroyed directly. Its OnDestroy asks for b, whose OnDestroy asks for c, so the
  // single Step below has to work through requests made during teardown.
  a.AddComponent<ChainDestroyer>().next = &b;
  b.AddComponent<ChainDestroyer>().next = &c;
  c.AddComponent<Recorder>().label = "c";
  world.Step();
  calls.clear();
  world.engine().Destroy(a);
  auto& late = world.engine().CreateObject("Late");
  late.AddComponent<Recorder>().label = "late";
  late.node().SetParent(&a.node());  // put under an object already on its way out
  world.Step();
  std::vector<std::string> endings;
  for (const auto& call : calls) {
    // "OnD" matches both OnDisable and OnDestroy and drops the other hooks.
    if (call.find("OnD") != std::string::npos) endings.push_back(call);
  }
  // Sorting leaves the order between c and late open. It also puts OnDestroy ahead of OnDisable,
  // since "e" sorts before "i", so the expected list is not the order of the calls.
  std::sort(endings.begin(), endings.end());
  EXPECT_EQ(endings, (std::vector<std::string>{"c.OnDestroy", "c.OnDisable", "late.OnDestroy", "late.OnDisable"}));
  EXPECT_EQ(world.engine().objectCount(), 0u);
}

TEST_F(LifecycleTest, EventsSkipDestroyedOwnersAndRunInOrder) {
  engine::Event<int> event;
  auto& a = world.engine().CreateObject("A").AddComponent<Recorder>();
  auto& b = world.engine().CreateObject("B").AddComponent<Recorder>();
  std::vector<std::string> got;
  // Subscribed with an owner: once a is destroyed this handler is skipped without an Unsubscribe.
  event.Subscribe(a, [&](int v) { got.push_back("a" + std::to_string(v)); });
  event.Subscribe(b, [&](int v) { got.push_back("b" + std::to_string(v)); });
  const auto plain = event.Subscribe([&](int v) {
    got.push_back("p" + std::to_string(v));
    event.Subscribe([&](int) { got.push_back("late"); });  // joins from the next raise
  });
  event(1);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "p1"}));
  world.engine().Destroy(a);
  // Without this the second raise would add a "p2" and subscribe one more "late" handler. The one
  // that joined during the first raise stays.
  event.Unsubscribe(plain);
  got.clear();
  event(2);
  EXPECT_EQ(got, (std::vector<std::string>{"b2", "late"}));
}

TEST_F(LifecycleTest, ClockCapsAndScalesGameTime) {
  // A one-second frame advances game time by a third of a second at most, while real time takes
  // the full second.
  world.Step(1, 1.0f);
  EXPECT_NEAR(world.engine().clock().gameTime, 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(world.engine().clock().realTime, 1.0, 1e-6);
  engine::Time::timeScale(0.0f);
  // At scale zero ten frames add 10 x 0.1 = 1 s of real time and no game time. The frames still
  // count: 1 + 10 = 11.
  world.Step(10, 0.1f);
  EXPECT_NEAR(world.engine().clock().gameTime, 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(world.engine().clock().realTime, 2.0, 1e-5);
  EXPECT_EQ(engine::Time::frameCount(), 11);
}

TEST_F(LifecycleTest, PhysicsStepsCatchUpWithGameTime) {
  auto& rec = world.engine().CreateObject("A").AddComponent<Recorder>();
  (void)rec;
  // Two steps would reach only 0.04 s, short of the frame's 0.05 s, so a third runs and takes
  // physics to 0.06 s.
  world.Step(1, 0.05f);  // 0.05 s of game time: three steps of 0.02 s
  int steps = 0;
  for (const auto& c : calls) steps += c == "r.FixedUpdate" ? 1 : 0;
  EXPECT_EQ(steps, 3);
}

}  // namespace
