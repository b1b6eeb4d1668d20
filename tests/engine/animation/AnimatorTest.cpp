// The Animator's parameters and its state changes, built from content as the game
// builds them.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "tests/engine/animation/BootFault.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Animator;

// A small machine in the shape the player's uses: triggers into hook and air,
// a landing that plays out into running, a float and an int guard.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "Air", "type": "Trigger"},
    {"name": "Landing", "type": "Trigger"},
    {"name": "Hook", "type": "Trigger"},
    {"name": "Running", "type": "Bool", "default": true},
    {"name": "AirDirection", "type": "Float", "default": 0.25},
    {"name": "Combo", "type": "Int", "default": 2}
  ],
  "states": [
    {"name": "Idle", "length": 1.0},
    {"name": "Run", "length": 0.5},
    {"name": "Air", "length": 1.0},
    {"name": "Fall", "length": 1.0},
    {"name": "Landing", "length": 0.2, "loop": false},
    {"name": "Hook", "length": 0.4},
    {"name": "Spin", "length": 1.0}
  ],
  "defaultState": "Run",
  "transitions": [
    {"from": "Any", "to": "Hook", "conditions": [{"parameter": "Hook", "mode": "If"}]},
    {"from": "Any", "to": "Air", "conditions": [{"parameter": "Air", "mode": "If"}]},
    {"from": "Air", "to": "Fall", "conditions": [{"parameter": "AirDirection", "mode": "Greater", "threshold": 0.5}]},
    {"from": "Any", "to": "Landing", "conditions": [{"parameter": "Landing", "mode": "If"}]},
    {"from": "Landing", "to": "Run", "hasExitTime": true, "exitTime": 1.0,
     "conditions": [{"parameter": "Running", "mode": "If"}]},
    {"from": "Landing", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
    {"from": "Idle", "to": "Spin", "conditions": [{"parameter": "Combo", "mode": "Equals", "threshold": 3}]}
  ]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    engine::RegisterAnimationComponents(world.registry());
    // Written as a file, so the tests load the machine by its path, "animators/Player". Its states
    // have lengths but no clips: time passes in them and nothing is posed.
    world.WriteFile("assets/animators/Player.json", kController);
  }

  // The fields go in straight after a comma, so the argument must hold at least one JSON field and
  // no trailing comma. A caller that passes its own fields replaces the default and has to name
  // the controller again if it wants one.
  Animator& Load(const std::string& animatorFields = R"("controller": "animators/Player")") {
    world.Scene("Level",
                R"({"objects": [{"name": "Player", "components": [{"type": "Animator", )" + animatorFields + "}]}]}");
    world.engine().Boot("Level");
    Animator* a = world.engine().FindFirstObjectOfType<Animator>();
    EXPECT_NE(a, nullptr);
    return *a;
  }

  // Copies the name into a string of its own, which stays good after the animator moves on to
  // another state.
  std::string State(const Animator& a) { return std::string(a.GetCurrentAnimatorStateInfo().name); }

  testing_support::TestWorld world;
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
  Animator& a = Load();
  EXPECT_TRUE(a.GetBool("Running"));
  EXPECT_FLOAT_EQ(a.GetFloat("AirDirection"), 0.25f);
  EXPECT_EQ(a.GetInteger("Combo"), 2);
  EXPECT_FALSE(a.GetBool("Air"));

  a.SetBool("Running", false);
  a.SetFloat("AirDirection", 0.75f);
  a.SetInteger("Combo", 5);
  a.SetTrigger("Air");
  EXPECT_FALSE(a.GetBool("Running"));
  EXPECT_FLOAT_EQ(a.GetFloat("AirDirection"), 0.75f);
  EXPECT_EQ(a.GetInteger("Combo"), 5);
  // A trigger reads as a bool: true from SetTrigger until a transition uses it or ResetTrigger
  // clears it. No step runs in this test, so nothing else could have cleared it.
  EXPECT_TRUE(a.GetBool("Air"));
  a.ResetTrigger("Air");
  EXPECT_FALSE(a.GetBool("Air"));
  EXPECT_TRUE(a.HasParameter("Hook"));
  EXPECT_FALSE(a.HasParameter("Jump"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreLoggedOnceAndChangeNothing) {
  Animator& a = Load();
  // Starts after Load, so that the line count below covers only the calls made here.
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) a.SetTrigger("Jump");
  a.SetFloat("Running", 1.0f);  // a bool, not a float
  // Also a wrong type for "Running", but the SetFloat before it has already reported that name, so
  // no third line appears.
  a.SetTrigger("Running");
  EXPECT_EQ(log.Count("Animator on 'Player': SetTrigger of unknown parameter 'Jump'"), 1);
  EXPECT_EQ(log.Count("Animator on 'Player': SetFloat does not fit the type of parameter 'Running'"), 1);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(a.GetBool("Running"));
  EXPECT_FLOAT_EQ(a.GetFloat("Jump"), 0.0f);
  // Neither the unknown trigger nor the refused one may move the machine, so it is still in its
  // default state.
  world.Step(2);
  EXPECT_EQ(State(a), "Run");
}

TEST_F(AnimatorTest, TriggersMoveBetweenStatesAndAreSpentByTheTransition) {
  Animator& a = Load();
  EXPECT_EQ(State(a), "Run");
  a.SetTrigger("Air");
  // The transition is taken within this step, and "Air" starts near its beginning instead of
  // inheriting the time spent in "Run".
  world.Step();
  EXPECT_EQ(State(a), "Air");
  EXPECT_FALSE(a.GetBool("Air"));  // spent: it does not fire again
  EXPECT_LT(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.05f);

  // Float guard.
  a.SetFloat("AirDirection", 0.4f);
  // 0.4 is not greater than the threshold of 0.5, so the guard holds; 0.9 passes it. Unlike a
  // trigger, a float is not spent by the transition it allows.
  world.Step();
  EXPECT_EQ(State(a), "Air");
  a.SetFloat("AirDirection", 0.9f);
  world.Step();
  EXPECT_EQ(State(a), "Fall");

  // Any-state transitions are checked first and in content order: Hook wins.
  a.SetTrigger("Air");
  a.SetTrigger("Hook");
  // Both triggers are set, but a step takes one transition, and the one to "Hook" is listed before
  // the one to "Air".
  world.Step();
  EXPECT_EQ(State(a), "Hook");
  EXPECT_TRUE(a.GetBool("Air"));  // not used yet
  // "Air" now uses the trigger left over. AirDirection is still 0.9, so the way on to "Fall" is
  // open as well, yet that has to wait for another step.
  world.Step();
  EXPECT_EQ(State(a), "Air");

  // A trigger never consumed stays set; a transition into the playing state does not restart it.
  a.Play("Hook", 0, 0.5f);
  a.SetTrigger("Hook");
  // Time runs on from 0.5 and the trigger remains set, which shows that the transition was passed
  // over and not taken back into the same state.
  world.Step();
  EXPECT_EQ(State(a), "Hook");
  EXPECT_GT(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
  EXPECT_TRUE(a.GetBool("Hook"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateToPlayOutThenPicksByCondition) {
  Animator& a = Load();
  a.SetTrigger("Landing");
  world.Step(1, 0.02f);
  ASSERT_EQ(State(a), "Landing");
  const auto info = a.GetCurrentAnimatorStateInfo();
  EXPECT_FLOAT_EQ(info.length, 0.2f);
  EXPECT_FALSE(info.loop);
  // The step that entered "Landing" added no time to it, so these eight make 0.16 / 0.2 = 0.8,
  // short of the exit time of 1.
  world.Step(8, 0.02f);  // 0.16 s of 0.2
  EXPECT_EQ(State(a), "Landing");
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.8f, 1e-4f);
  // Completes the 0.2 s. Both exits are now due; the one to "Run" is listed first and its
  // condition holds, so "Idle" is not reached.
  world.Step(2, 0.02f);
  EXPECT_EQ(State(a), "Run");

  // Not running: the unconditioned exit goes to Idle; there an int guard leads on.
  a.SetBool("Running", false);
  a.SetTrigger("Landing");
  // One step to enter "Landing" and ten to play out its 0.2 s. With Running false the first exit
  // is refused and the second, which has no conditions, is taken.
  world.Step(11, 0.02f);
  EXPECT_EQ(State(a), "Idle");
  // Combo began at 2, which kept the machine in "Idle"; the guard asks for exactly 3.
  a.SetInteger("Combo", 3);
  world.Step();
  EXPECT_EQ(State(a), "Spin");
}

TEST_F(AnimatorTest, PlayAndSpeedSetTimeInTheState) {
  Animator& a = Load(R"("controller": "animators/Player", "speed": 2)");
  a.Play("Air", 0, 0.25f);
  EXPECT_EQ(State(a), "Air");
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  // 5 * 0.02 * 2 = 0.2 s of a 1 s state, added to the start at 0.25, gives 0.45.
  world.Step(5, 0.02f);  // 0.1 s at speed 2 over a 1 s state
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.45f, 1e-4f);
  // At speed 0 the state stays where it is, however many frames run.
  a.speed(0);
  world.Step(5, 0.02f);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.45f, 1e-4f);

  engine::LogCapture log;
  a.Play("Swim");
  // "Run" exists, but on layer 0. The name is looked up only on the layer asked for, and a failed
  // Play leaves the current state playing.
  a.Play("Run", 1);
  EXPECT_EQ(State(a), "Air");
  EXPECT_TRUE(log.Contains("Animator on 'Player': Play found no state 'Swim' on layer 0"));
  EXPECT_TRUE(log.Contains("Animator on 'Player': Play found no state 'Run' on layer 1"));
}

TEST_F(AnimatorTest, WithoutAControllerEverythingReadsEmpty) {
  // Names no controller; the speed is there because Load needs at least one field.
  Animator& a = Load(R"("speed": 1)");
  engine::LogCapture log;
  a.SetTrigger("Air");
  world.Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().name.empty());
  // With no parameters the trigger was not stored, and reading the same unknown name adds no line
  // to the log.
  EXPECT_FALSE(a.GetBool("Air"));
  EXPECT_EQ(log.Count("Animator on 'Player': SetTrigger of unknown parameter 'Air'"), 1);
  EXPECT_EQ(log.lines().size(), 1u);  // once per name, not once per call
}

TEST(AnimatorContentTest, BrokenMachinesAreContentErrorsThatSayWhatIsWrong) {
  struct Case {
    const char* json;
    const char* fault;
  };
  // Each machine is meant to be sound apart from the fault it is listed for. The transition to the
  // missing "C", for one, has an exit time, so it cannot be refused for lacking conditions
  // instead. The layer without a name also has a bad defaultState, and the message expected shows
  // that the name is checked first.
  const Case cases[] = {
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState names no state: 'B'"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 'A' is declared twice"},
      {R"({"parameters": [{"name": "p", "type": "Bool", "default": 1}]})", "is a Bool but its default is a number"},
      {R"({"parameters": [{"name": "p", "type": "Vector"}]})", "expected one of Float, Int, Bool, Trigger"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "hasExitTime": true}]})",
       "'to' names no state: 'C'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "needs conditions or an exit time"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "q"}]}]})",
       "unknown parameter 'q'"},
      {R"({"parameters": [{"name": "f", "type": "Float"}], "states": [{"name": "A"}],
           "transitions": [{"to": "A", "conditions": [{"parameter": "f", "mode": "If"}]}]})",
       "cannot test the Float 'f'"},
      {R"({"states": [{"name": "A", "length": 2, "clip": {"length": 1}}]})", "plays a clip and takes its length"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "hasExitTime": true, "duration": -1}]})",
       "a blend cannot last a negative time"},
      {R"({"layers": [{"name": "Base Layer", "states": [{"name": "A"}]}]})", "layer 'Base Layer' is declared twice"},
      {R"({"layers": [{"states": [{"name": "A"}], "defaultState": "B"}]})", "layers[0]: a layer needs a name"},
      {R"({"layers": [{"name": "Upper", "states": [{"name": "A"}], "defaultState": "B"}]})",
       "layers[0]: defaultState names no state: 'B'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new world for each case, since each writes its own Bad.json. Registering the animation
    // components is enough, as the scene holds nothing but an Animator.
    testing_support::TestWorld w;
    engine::RegisterAnimationComponents(w.registry());
    w.WriteFile("assets/Bad.json", c.json);
    w.Scene("Level", R"({"objects": [{"name": "P", "components": [{"type": "Animator", "controller": "Bad"}]}]})");
    const std::string what = animation_test::BootFault(w, "Level");
    EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    // The fault must be traced to the controller's file, not only to the scene that uses it.
    EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
  }
}

}  // namespace
