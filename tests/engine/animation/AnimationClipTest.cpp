// Clips address what they animate through the property tables: a UI element's
// alpha, a node's pose and a renderer's material colour from one clip, events
// calling a component's named method, blends between states, layers, and the
// faults content can make in a clip.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiComponents.h"
#include "tests/engine/animation/BootFault.h"
#include "tests/support/TestWorld.h"

namespace clip_test {

// Counts the calls that clip events make.
class Counter : public engine::Component {
 public:
  // The tests read both counts directly. Each test builds its own world, so they start from 0
  // every time.
  int pings = 0;
  int restarts = 0;
  void Ping() { ++pings; }
  // Starts the animator's state over from inside its own event.
  void Restart() {
    ++restarts;
    // Looks for the Animator beside this component, so Counter has to sit on the same object as
    // the Animator, as it does on "Hero". Play sends "Show" back to time 0 while the animator is
    // still handing out the events of the current step.
    GetComponent<engine::Animator>()->Play("Show");
  }
  // A script may call it; an event, which passes nothing, may not.
  void Flag(bool) {}
  static void Properties(engine::PropertyDeclaration<Counter>& p) {
    // These names are what a clip's "Counter.Ping" is looked up by. Flag is declared too, so that
    // an event naming it gets as far as the check on arguments instead of failing as an unknown
    // method.
    p.Method("Ping", &Counter::Ping).Method("Restart", &Counter::Restart).Method("Flag", &Counter::Flag);
  }
};

}  // namespace clip_test

namespace {

using engine::Animator;
using engine::Vec3;

// "Hero" plays the controller given; below it a UI panel, a body and the body's
// rendered mesh.
std::string HeroScene(const std::string& controller) {
  // The controller is spliced in without quotes, so it must be a complete JSON value, such as an
  // inline object. Clip paths are relative to "Hero": "Panel:..." is a child and "Body/Render:..."
  // a grandchild. The panel starts at alpha 0, so any other alpha a test reads was put there by a
  // clip. "Render" and "Other" name the same material, which lets a test see whether animating one
  // leaks into the other.
  return R"({"objects": [{"name": "Hero", "components": [{"type": "Counter"}, {"type": "Animator", "controller": )" +
         controller + R"(}], "children": [
    {"name": "Panel", "components": [{"type": "CanvasGroup", "alpha": 0}]},
    {"name": "Body", "children": [
      {"name": "Render", "components": [{"type": "MeshRenderer", "material": "materials/White"}]},
      {"name": "Other", "components": [{"type": "MeshRenderer", "material": "materials/White"}]}]}]}]})";
}

class AnimationClipTest : public ::testing::Test {
 protected:
  // Everything the scene names has to be in place before Load boots it: the component types for
  // the objects and for the clips' property paths, and the material file that both renderers ask
  // for.
  AnimationClipTest() {
    engine::RegisterAnimationComponents(world.registry());
    engine::RegisterUiComponents(world.registry());
    engine::RegisterRenderComponents(world.registry());
    world.registry().Register<clip_test::Counter>();
    world.WriteFile("assets/materials/White.json", R"({"color": [1, 1, 1]})");
  }

  // Boots the scene without running a frame, so the first state stands at time 0 and a test's
  // steps add up from there. Where a controller names no default state, the first one listed
  // plays.
  Animator& Load(const std::string& controller) {
    world.Scene("Level", HeroScene(controller));
    world.engine().Boot("Level");
    Animator* a = world.engine().FindFirstObjectOfType<Animator>();
    EXPECT_NE(a, nullptr);
    return *a;
  }
  engine::Node& BodyNode() { return world.engine().FindObject("Body")->node(); }
  float Alpha() { return world.engine().FindObject("Panel")->GetComponent<engine::CanvasGroup>()->alpha(); }
  // The default is the mesh the clips animate; "Other" serves as the control that must not change.
  engine::MeshRenderer& Renderer(const char* name = "Render") {
    return *world.engine().FindObject(name)->GetComponent<engine::MeshRenderer>();
  }

  testing_support::TestWorld world;
};

// Over one second: the panel fades in, the body rises two metres, the mesh turns
// from white to red; a ping half way through each pass.
constexpr const char* kShow = R"({"states": [{"name": "Show", "clip": {"length": 1,
  "curves": [
    {"property": "Panel:CanvasGroup.alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
    {"property": "Body:Node.localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
    {"property": "Body/Render:MeshRenderer.material._Color",
     "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 1]}]}],
  "events": [{"time": 0.5, "method": "Counter.Ping"}]}}]})";

TEST_F(AnimationClipTest, OneClipDrivesUiAlphaNodePositionAndMaterialColourThroughTheTables) {
  Animator& a = Load(kShow);
  // 25 steps of 0.02 s bring the one second clip half way: alpha goes from 0 to 0.5, height from 0
  // to 1 of 2 metres, green from 1 down to 0.5. 0.02 has no exact binary form, so the sums are
  // compared with a tolerance. Red is 1 in both keys and must not move at all.
  world.Step(25, 0.02f);  // 0.5 s
  EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(BodyNode().localPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(Renderer().materialColor().g, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(Renderer().materialColor().r, 1.0f);
  // The renderer's own copy took the colour; the material it shares with another is untouched.
  EXPECT_FLOAT_EQ(Renderer("Other").materialColor().g, 1.0f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("Show"));
}

TEST_F(AnimationClipTest, EventsCallTheNamedMethodOncePerPass) {
  Animator& a = Load(kShow);
  auto* counter = world.engine().FindFirstObjectOfType<clip_test::Counter>();
  constexpr float kStep = 1.0f / 32;  // exact in binary, so the steps land on the event
  // 15/32 s is 0.46875, one step short of the event at 0.5.
  world.Step(15, kStep);
  EXPECT_EQ(counter->pings, 0);
  world.Step(1, kStep);  // 0.5 s
  EXPECT_EQ(counter->pings, 1);
  world.Step(32, kStep);  // 1.5 s: the loop's second pass
  EXPECT_EQ(counter->pings, 2);
  // Goes from 1.5 s to 3.5 s, over the events at 2.5 and 3.5. The one at 1.5 fired when the
  // previous step ended on it and is not repeated, while the one at 3.5, where this step ends,
  // counts. A step therefore owns the events after its start up to and including its end.
  a.Advance(2.0f);  // a long step passes two more
  EXPECT_EQ(counter->pings, 4);
}

TEST_F(AnimationClipTest, AStateAddsEventsToTheClipItPlaysWithoutChangingItForOthers) {
  // One clip made elsewhere (as an imported one is), played by two states; only "Loud" pings, twice a pass.
  world.WriteFile("assets/clips/Step.json", R"({"length": 1, "curves": [
    {"property": "Body:Node.localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]})");
  Animator& a = Load(R"({"states": [
    {"name": "Quiet", "clip": "clips/Step"},
    {"name": "Loud", "clip": "clips/Step", "events": [{"time": 0.75, "method": "Counter.Ping"},
                                                     {"time": 0.25, "method": "Counter.Ping"}]}]})");
  auto* counter = world.engine().FindFirstObjectOfType<clip_test::Counter>();
  // "Quiet" loops its one second clip, so 1.5 s leaves it at 0.5 and the body at half its height.
  // It has passed both times at which "Loud" pings, yet nothing fires, because those events belong
  // to the other state.
  a.Advance(1.5f);
  EXPECT_EQ(counter->pings, 0);
  EXPECT_NEAR(BodyNode().localPosition().y, 0.5f, 1e-4f);  // the clip's curves play as ever
  a.Play("Loud");
  // "Loud" starts from 0 and passes only the event at 0.25, although the content lists the one at
  // 0.75 first.
  a.Advance(0.5f);
  EXPECT_EQ(counter->pings, 1);
  // From 0.5 to 1.5 it passes 0.75 and then, in the second pass, 1.25: two more pings.
  a.Advance(1.0f);
  EXPECT_EQ(counter->pings, 3);

  // Each entry is one state and a part of the message it must cause: events on a state with a
  // length but no clip, an event at 2 s in a clip of 1 s, and a method that Counter does not
  // declare.
  const struct {
    const char* state;
    const char* fault;
  } faults[] = {
      {R"({"name": "S", "length": 1, "events": [{"time": 0, "method": "Counter.Ping"}]})", "events need a clip"},
      {R"({"name": "S", "clip": "clips/Step", "events": [{"time": 2, "method": "Counter.Ping"}]})",
       "outside the clip"},
      {R"({"name": "S", "clip": "clips/Step", "events": [{"time": 0, "method": "Counter.Pong"}]})",
       "Counter has no method 'Pong'"},
  };
  for (const auto& f : faults) {
    // Wraps the state in a controller of its own. clips/Step, written at the top of this test,
    // still has to exist, or the second and third entries would fail for want of the clip. The
    // message must give the state's name as well as the reason.
    const std::string error = world.SceneError(HeroScene(std::string(R"({"states": [)") + f.state + "]}"));
    EXPECT_NE(error.find("state 'S'"), std::string::npos) << error;
    EXPECT_NE(error.find(f.fault), std::string::npos) << error;
  }
}

TEST_F(AnimationClipTest, AnEventThatPlaysAStateStopsTheEventsAfterIt) {
  Animator& a = Load(R"({"states": [{"name": "Show", "clip": {"length": 1, "events": [
    {"time": 0.5, "method": "Counter.Restart"}, {"time": 0.5, "method": "Counter.Ping"}]}}]})");
  auto* counter = world.engine().FindFirstObjectOfType<clip_test::Counter>();
  // Both events fall due at 0.5, in content order. Restart plays "Show" again, so the Ping behind
  // it belongs to a pass that is over and is dropped, and the new pass stands at exactly 0.
  a.Advance(0.5f);
  EXPECT_EQ(counter->restarts, 1);
  EXPECT_EQ(counter->pings, 0);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
  // Only 0.25 s into the new pass, so the event at 0.5 is not due again. A second restart here
  // would mean that the old pass was still being worked through.
  a.Advance(0.25f);
  EXPECT_EQ(counter->restarts, 1);
}

TEST_F(AnimationClipTest, ATransitionBlendsPositionsLinearlyAndRotationsBySlerp) {
  // Each curve has a single key and so holds one value for as long as its state plays. Any value
  // in between can then come only from the blend. Only "Turned" drives the panel's alpha.
  Animator& a = Load(R"({"parameters": [{"name": "Go", "type": "Trigger"}],
    "states": [
      {"name": "Rest", "clip": {"curves": [
        {"property": "Body:Node.localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]},
        {"property": "Body:Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}},
      {"name": "Turned", "clip": {"curves": [
        {"property": "Body:Node.localPosition", "keys": [{"time": 0, "value": [10, 0, 0]}]},
        {"property": "Body:Node.localRotation", "keys": [{"time": 0, "value": [0, 90, 0]}]},
        {"property": "Panel:CanvasGroup.alpha", "keys": [{"time": 0, "value": 1}]}]}}],
    "transitions": [{"from": "Rest", "to": "Turned", "duration": 0.5,
                     "conditions": [{"parameter": "Go", "mode": "If"}]}]})");
  world.Step(2, 0.05f);
  a.SetTrigger("Go");
  // The step that takes the transition gives the blend no time yet. "Turned" is already reported
  // as the current state while the body still shows the pose of "Rest".
  world.Step(1, 0.05f);  // the transition is taken: the blend begins at the old pose
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("Turned"));
  EXPECT_TRUE(a.IsInTransition());
  EXPECT_NEAR(BodyNode().localPosition().x, 0.0f, 1e-4f);
  // 0.1 s of the 0.5 s blend is a weight of 0.2, giving 0.2 * 10 = 2 along x and 0.2 * 90 = 18
  // degrees.
  world.Step(2, 0.05f);  // a fifth of the way: a slerp turns evenly, a plain lerp would lag
  EXPECT_NEAR(BodyNode().localPosition().x, 2.0f, 1e-3f);
  EXPECT_NEAR(BodyNode().localEulerAngles().y, 18.0f, 0.05f);
  // 0.25 s of 0.5 in all, a weight of 0.5. "Rest" has no alpha curve, so alpha blends from the 0
  // the scene gave the panel towards 1.
  world.Step(3, 0.05f);  // half way
  EXPECT_NEAR(BodyNode().localPosition().x, 5.0f, 1e-3f);
  // A property only the entering state drives blends in from where it was.
  EXPECT_NEAR(Alpha(), 0.5f, 1e-3f);
  // Completes the 0.5 s, after which the pose is that of "Turned" alone.
  world.Step(5, 0.05f);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_NEAR(BodyNode().localPosition().x, 10.0f, 1e-4f);
  EXPECT_NEAR(BodyNode().localEulerAngles().y, 90.0f, 0.05f);
}

TEST_F(AnimationClipTest, ALaterLayerWinsOnTheSamePropertyAndReportsItsOwnState) {
  // The states at the top level form layer 0 and "Upper" becomes layer 1. "Upper" begins in
  // "Empty", which drives nothing, so the first step shows the base layer's x of 1 unchanged.
  Animator& a = Load(R"({"states": [{"name": "Walk", "clip": {"curves": [
      {"property": "Body:Node.localPosition", "keys": [{"time": 0, "value": [1, 0, 0]}]},
      {"property": "Panel:CanvasGroup.alpha", "keys": [{"time": 0, "value": 0.25}]}]}}],
    "layers": [{"name": "Upper", "states": [
      {"name": "Empty"},
      {"name": "Wave", "length": 2, "clip": null},
      {"name": "Lift", "clip": {"length": 2, "curves": [
        {"property": "Body:Node.localPosition", "keys": [{"time": 0, "value": [0, 3, 0]}]}]}}]}]})");
  EXPECT_EQ(a.layerCount(), 2);
  world.Step(1, 0.1f);
  EXPECT_FLOAT_EQ(BodyNode().localPosition().x, 1.0f);
  // Play takes the state, the layer and the normalized time to start from, and poses the object at
  // once: the position is read with no step between. The upper layer replaces the whole vector, so
  // x falls to 0 instead of keeping the base layer's 1.
  a.Play("Lift", 1, 0.25f);
  EXPECT_FLOAT_EQ(BodyNode().localPosition().y, 3.0f);
  EXPECT_FLOAT_EQ(BodyNode().localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(Alpha(), 0.25f);  // the base layer keeps what the upper one leaves
  const auto info = a.GetCurrentAnimatorStateInfo(1);
  EXPECT_TRUE(info.IsName("Lift"));
  EXPECT_FLOAT_EQ(info.length, 2.0f);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
}

TEST_F(AnimationClipTest, AMissingTargetStopsTheContentFromLoading) {
  // The first path names an object that does not exist. The second finds "Body", which carries no
  // CanvasGroup. Both are well formed clips that fail only once they meet the scene's objects.
  const struct {
    const char* curve;
    const char* what;
  } cases[] = {
      {R"({"property": "Ghost:Node.localPosition", "keys": [{"time": 0, "value": [1, 1, 1]}]})",
       "'Ghost:Node.localPosition', which is not there"},
      {R"({"property": "Body:CanvasGroup.alpha", "keys": [{"time": 0, "value": 1}]})",
       "'Body:CanvasGroup.alpha', which is not there"},
  };
  for (const auto& c : cases) {
    const std::string error = world.SceneError(HeroScene(
        std::string(R"({"states": [{"name": "Show", "clip": {"length": 1, "curves": [)") + c.curve + "]}}]}"));
    EXPECT_NE(error.find("component 'Animator'"), std::string::npos) << error;
    // "Base Layer" is the name that states outside "layers" are reported under.
    EXPECT_NE(error.find(std::string("state 'Show' of layer 'Base Layer' animates ") + c.what), std::string::npos)
        << error;
  }
  // The control: the same wrapping around a curve whose target exists must give no error, so the
  // faults above come from the targets and not from the wrapping.
  EXPECT_EQ(world.SceneError(HeroScene(R"({"states": [{"name": "Show", "clip": {"length": 1, "curves": [
    {"property": "Panel:CanvasGroup.alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}}]})")),
            "");
}

// Unlike the missing targets above, these faults lie in the clip's own content: unknown names,
// values of the wrong size, keys out of order or absent, and methods an event cannot call.
TEST(AnimationClipContentTest, FaultyClipsAreContentErrorsThatSayWhatIsWrong) {
  struct Case {
    const char* clip;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"curves": [{"property": "Body:Nothing.color", "keys": [{"time": 0, "value": 1}]}]})",
       "no component class 'Nothing'"},
      {R"({"curves": [{"property": "CanvasGroup.opacity", "keys": [{"time": 0, "value": 1}]}]})",
       "CanvasGroup has no property 'opacity'"},
      {R"({"curves": [{"property": "MeshRenderer.mesh", "keys": [{"time": 0, "value": 1}]}]})", "cannot be animated"},
      {R"({"curves": [{"property": "localPosition", "keys": [{"time": 0, "value": 1}]}]})", "is not of the form"},
      {R"({"curves": [{"property": "Node.localPosition", "keys": [{"time": 0, "value": [1, 2]}]}]})",
       "takes 3 number(s) a key, keys[0] has 2"},
      {R"({"curves": [{"property": "Node.localRotation", "keys": [{"time": 0, "value": [1, 2]}]}]})", "Euler angles"},
      {R"({"curves": [{"property": "Node.localRotation.x", "keys": [{"time": 0, "value": 1}]}]})", "has no number 'x'"},
      {R"({"curves": [{"property": "Node.localScale", "keys": [{"time": 1, "value": 1}, {"time": 0, "value": 0}]}]})",
       "time order"},
      {R"({"curves": [{"property": "Node.localScale", "keys": []}]})", "a curve needs keys"},
      {R"({"events": [{"time": 0, "method": "Counter.Pong"}]})", "Counter has no method 'Pong'"},
      {R"({"events": [{"time": 0, "method": "Counter.Flag"}]})", "Counter.Flag takes true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    // A fresh world for each case, so that nothing loaded for one clip can affect the next. It
    // therefore repeats the fixture's registrations; without Counter, the two event cases would
    // fail on the class and never reach the method.
    testing_support::TestWorld w;
    engine::RegisterAnimationComponents(w.registry());
    engine::RegisterUiComponents(w.registry());
    engine::RegisterRenderComponents(w.registry());
    w.registry().Register<clip_test::Counter>();
    w.WriteFile("assets/materials/White.json", R"({"color": [1, 1, 1]})");
    w.WriteFile("assets/clips/Bad.json", c.clip);
    w.Scene("Level", HeroScene(R"({"states": [{"name": "S", "clip": "clips/Bad"}]})"));
    // If the clip loads after all, BootFault records a failure and returns an empty string, so the
    // two searches below fail as well.
    const std::string what = animation_test::BootFault(w, "Level");
    EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    // The clip is a file of its own, and the message must name that file, not just the scene that
    // led to it.
    EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
  }
}

}  // namespace
