// The UI clip player: states from content, Play restarting at 0, curves on the
// object and its children, and content faults.

#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIAnimator.h"
#include "tests/engine_ui/UiTestWorld.h"

namespace {

using engine::UIAnimator;
using ui_test::UiTestWorld;

// Boots a scene from JSON text, plays named states on its UIAnimator and compares what the curves
// write to the transform, group and image with values interpolated by hand. Play() applies a pose
// at once, and after that time moves with world.Step(), so each expectation rests on the steps
// since the last Play(). The fixture boots in its constructor, which leaves every fixture test
// starting in Idle. The last test has no fixture and expects broken controllers to stop the boot.
// Five steps of this length make 0.1 s, half the appear clip.
constexpr float kDt = 0.02f;

// A button with an appear clip (scale 0 to 1 over 0.2 s, fading its group in) and
// a press clip that tints its child "Background02".
const char* kButtonScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Button", "components": [
    {"type": "RectTransform"}, {"type": "CanvasGroup"},
    {"type": "UIAnimator", "controller": {"defaultState": "Idle", "states": [
      {"name": "Idle", "curves": [{"property": "scale", "keys": [{"time": 0, "value": 1}]}]},
      {"name": "animButtonGenericAppear", "curves": [
        {"property": "scale", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1}]},
        {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.1, "value": 1}]}]},
      {"name": "animButtonGenericDown", "curves": [
        {"target": "Background02", "property": "color",
         "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.1, "value": [0, 0, 0]}]},
        {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.1, "value": [0, -10]}]}]},
      {"name": "Pulse", "loop": true, "length": 0.4,
       "curves": [{"property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.4, "value": 2}]}]}]}}],
   "children": [{"name": "Background02", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})";

// The two pointers refer to objects owned by the engine inside ui and are valid once the
// constructor has booted the scene.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    // The scene has to be stored under its name before Boot() can ask for it.
    ui.world.Scene("Button", kButtonScene);
    ui.world.engine().Boot("Button");
    // The scene holds a single animator, so the first one found is the button's.
    animator = ui.world.engine().FindFirstObjectOfType<UIAnimator>();
    node = &animator->node();
  }
  float scale() const { return node->localScale().x; }
  UiTestWorld ui{1080, 1920, /*headless=*/true};
  UIAnimator* animator = nullptr;
  engine::Node* node = nullptr;
};

TEST_F(AnimatorTest, PlayStartsTheStateFromItsBeginning) {
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // the default state on enable

  animator->Play("animButtonGenericAppear");
  EXPECT_FLOAT_EQ(scale(), 0.0f);  // the first pose shows at once
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  ui.world.Step(5, kDt);  // 0.1 s
  EXPECT_NEAR(scale(), 0.5f, 1e-4f);
  // The alpha curve has its last key at 0.1 s and has arrived, while the clip runs on to the scale
  // curve's last key at 0.2 s. That longer time is what normalizedTime divides by: 0.1 / 0.2 =
  // 0.5.
  EXPECT_NEAR(animator->sceneObject().GetComponent<engine::CanvasGroup>()->alpha(), 1.0f, 1e-4f);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);

  // Playing it again cuts it off and restarts at 0.
  animator->Play("animButtonGenericAppear");
  // The scale stood at 0.5 before this second Play(), so 0 proves a restart and not a request
  // ignored because the state was already playing.
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  ui.world.Step(20, kDt);  // past its end: holds the last pose
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_TRUE(animator->finished());
  // 20 steps make 0.4 s, twice the clip's length: the pose stops at the last key, but
  // normalizedTime keeps counting past 1.
  EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, CurvesDriveChildrenColoursAndAnchoredPosition) {
  auto* image = node->Find("Background02")->sceneObject().GetComponent<engine::Image>();
  animator->Play("animButtonGenericDown");
  // 5 * 0.01 = 0.05 s, so white to black stands at 0.5 and the offset of 0 to -10 at -5.
  ui.world.Step(5, 0.01f);  // halfway through its 0.1 s
  EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(image->color().a, 1.0f);  // three numbers leave alpha alone
  // The position curve names no target, so it moves the animator's own object, and it does so
  // through anchoredPosition.
  EXPECT_NEAR(animator->GetComponent<engine::RectTransform>()->anchoredPosition().y, -5.0f, 1e-4f);
}

TEST_F(AnimatorTest, LoopingStateWrapsAndOtherLayersOrNamesChangeNothing) {
  // The third argument is a fraction of the length, not seconds: 0.5 * 0.4 = 0.2 s in, where the
  // scale is 1.5.
  animator->Play("Pulse", 0, 0.5f);
  EXPECT_NEAR(scale(), 1.5f, 1e-4f);
  ui.world.Step(15, kDt);  // 0.2 + 0.3 s = 0.5 s: 0.1 s into the second pass
  // 0.5 s wraps to 0.1 s of the 0.4 s pass: 1 + 0.1 / 0.4 = 1.25. A state that held its end would
  // read 2.
  EXPECT_NEAR(scale(), 1.25f, 1e-3f);
  EXPECT_FALSE(animator->finished());

  // Capture begins here so that the count below covers just the two refused calls, one line each.
  engine::LogCapture log;
  animator->Play("NoSuchState");
  // "Idle" does exist; it is layer 1 that gets this call refused.
  animator->Play("Idle", 1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Pulse"));
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(AnimatorContent, FaultyClipsAreContentErrors) {
  // Each controller has one fault: keys running backwards, a colour given as a single number, a
  // default state that is not in the list, and an unknown property. The second string is the part
  // of the message that identifies it.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"states": [{"name": "A", "curves": [{"property": "scale", "keys": [{"time": 1, "value": 1}, {"time": 0, "value": 0}]}]}]})",
       "time order"},
      {R"({"states": [{"name": "A", "curves": [{"property": "color", "keys": [{"time": 0, "value": 1}]}]}]})",
       "colour"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "'B'"},
      {R"({"states": [{"name": "A", "curves": [{"property": "size", "keys": [{"time": 0, "value": 1}]}]}]})",
       "expected one of"},
  };
  for (const auto& [controller, expected] : cases) {
    SCOPED_TRACE(expected);
    UiTestWorld ui(1080, 1920, true);
    ui.world.Scene("S",
                   std::string(R"({"objects": [{"name": "W", "components": [{"type": "UIAnimator", "controller": )") +
                       controller + "}]}]}");
    try {
      ui.world.engine().Boot("S");
      // Reached if the boot returns normally; without it, accepted content would pass the test
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      // The message must also name the field, so that the fault can be found in the scene.
      EXPECT_NE(std::string(e.what()).find("controller"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
