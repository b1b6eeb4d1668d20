// Scene loads: a single-mode load sees the old scene off before the new one exists,
// loads asked for by a scene's creation wait for the next frame, and a single-mode
// load drops what was asked for before it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

using engine::Component;
using engine::LoadSceneMode;
using engine::Ref;

// Components write their life cycle calls through this pointer into the fixture's list, and the
// tests compare that list with the exact order expected. The fixture sets the pointer, registers
// the component types its JSON scenes name, and notes each finished load with its frame. A test
// then boots a scene, asks for loads and steps the world, since a requested load is carried out
// during a later step.
std::vector<std::string>* g_calls = nullptr;
void Note(const std::string& what) {
  if (g_calls) g_calls->push_back(what);
}

class Newcomer : public Component {
 public:
  void Awake() override { Note("new.Awake"); }
  void OnEnable() override { Note("new.OnEnable"); }
};

// What a dying object's OnDestroy does in the game: a singleton lookup, and a delay
// started on a freshly made host.
class Leftover : public Component {
 public:
  // Noted so that the test can tell when an object made during the tear-down is itself destroyed.
  void OnDestroy() override { Note("leftover.OnDestroy"); }
};

class Dier : public Component {
 public:
  // Static, so the test can still ask about both after the Dier that set them is gone.
  static inline Ref<Leftover> leftover;
  static inline engine::RoutineHandle routine;
  void Awake() override { routine = StartRoutine(Wait()); }
  void OnDisable() override { Note("old.OnDisable"); }
  void OnDestroy() override {
    // Finding a Newcomer here would mean that the new scene was built too early, and the changed
    // text would fail the comparison.
    Note(engine::FindFirstObjectOfType<Newcomer>() ? "old.OnDestroy sees the new scene" : "old.OnDestroy");
    leftover = engine::Engine::Current().CreateObject("Host").AddComponent<Leftover>();
  }
  engine::Routine Wait() {
    // Far longer than the test runs. If the routine outlived its scene and woke, its note would
    // show up in the list.
    co_await engine::WaitSeconds{60};
    Note("old routine resumed");
  }
};

// Asks for its own scene again from its creation, a bounded number of times.
class Reloader : public Component {
 public:
  static inline int awakes = 0;
  void Awake() override {
    // The count goes up before the comparison, so the 50th Awake asks for nothing. Were loads run
    // inside Awake, the test would fail with 50 instead of nesting without end.
    if (++awakes < 50) engine::Engine::Current().LoadScene("Loop", LoadSceneMode::Additive);
  }
};

class SceneLoadTest : public ::testing::Test {
 protected:
  SceneLoadTest() {
    g_calls = &calls;
    world.registry().Register<Newcomer>();
    world.registry().Register<Dier>();
    world.registry().Register<Reloader>();
    world.Scene("Old", R"({"objects": [{"name": "Old", "components": [{"type": "Dier"}]}]})");
    world.Scene("New", R"({"objects": [{"name": "New", "components": [{"type": "Newcomer"}]}]})");
    world.Scene("Loop", R"({"objects": [{"name": "Again", "components": [{"type": "Reloader"}]}]})");
    world.engine().sceneLoaded.Subscribe([this](const engine::Scene& s, LoadSceneMode) {
      Note("loaded " + s.name() + " at frame " + std::to_string(engine::Time::frameCount()));
      objectsAtLoad = world.engine().objectCount();
    });
  }
  // The pointer is cleared before the members are destroyed, so callbacks during the world's own
  // tear-down write nothing.
  ~SceneLoadTest() override { g_calls = nullptr; }
  std::vector<std::string> calls;
  size_t objectsAtLoad = 0;
  testing_support::TestWorld world;
};

TEST_F(SceneLoadTest, ASingleLoadSeesTheOldSceneOffBeforeBuildingTheNewOne) {
  world.engine().Boot("Old");
  world.Step();
  calls.clear();
  world.engine().LoadScene("New", LoadSceneMode::Single);
  world.Step(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy", "leftover.OnDestroy", "new.Awake",
                                             "new.OnEnable", "loaded New at frame 2"}));
  EXPECT_FALSE(Dier::leftover) << "what the old scene made while dying went with it";
  EXPECT_FALSE(Dier::routine.running());
  // The three are Old, the Host made in its OnDestroy, and New. Once the frame is over only New is
  // counted.
  EXPECT_EQ(objectsAtLoad, 3u) << "the old objects' memory lives until the frame's tear-down";
  EXPECT_EQ(world.engine().objectCount(), 1u);
  EXPECT_EQ(world.engine().loadedScenes().size(), 2u) << "keep-alive and New";
}

TEST_F(SceneLoadTest, ALoadAskedForByASceneBeingBuiltWaitsForTheNextFrame) {
  // The counter is static and would otherwise carry over from an earlier test.
  Reloader::awakes = 0;
  world.engine().Boot("Loop");
  EXPECT_EQ(Reloader::awakes, 1);
  // Boot made the first Reloader, and each of the three frames builds one more, which makes 4.
  world.Step(3);
  EXPECT_EQ(Reloader::awakes, 4) << "one load a frame, not all of them inside one";
  EXPECT_EQ(calls.back(), "loaded Loop at frame 3");
}

TEST_F(SceneLoadTest, ASingleLoadDropsTheLoadsAskedForBeforeIt) {
  world.engine().Boot("New");
  calls.clear();
  world.engine().LoadScene("Loop", LoadSceneMode::Additive);
  world.engine().LoadScene("Old", LoadSceneMode::Single);
  // Drops both requests above, the single one included. The additive load after it stays, so New
  // is built twice in one frame.
  world.engine().LoadScene("New", LoadSceneMode::Single);
  world.engine().LoadScene("New", LoadSceneMode::Additive);
  world.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"new.Awake", "new.OnEnable", "loaded New at frame 1", "new.Awake",
                                             "new.OnEnable", "loaded New at frame 1"}));
  // Keep-alive and two copies of New; the booted one was replaced.
  EXPECT_EQ(world.engine().loadedScenes().size(), 3u);
}

}  // namespace
