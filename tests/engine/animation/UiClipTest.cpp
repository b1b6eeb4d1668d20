// Clips on UI elements, as buttons and panels play them: Play restarting at 0
// with its first pose at once, curves on the animator's object and its children,
// looping, and what the widgets' states look like after.

#include <gtest/gtest.h>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Animator;
using ui_test::UiTestWorld;

constexpr float kDt = 0.02f;

// A button with an appear clip (scale 0 to 1 over 0.2 s, fading its group in), a
// press clip that darkens its child "Background02" and nudges it down, and a pulse.
const char* kButtonScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Button", "components": [
    {"type": "RectTransform"}, {"type": "CanvasGroup"},
    {"type": "Animator", "updateMode": "UnscaledTime", "controller": {"defaultState": "Idle", "states": [
      {"name": "Idle"},
      {"name": "animButtonGenericAppear", "loop": false, "clip": {"curves": [
        {"property": "Node.localScale", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1}]},
        {"property": "CanvasGroup.alpha",
         "keys": [{"time": 0, "value": -1}, {"time": 0.1, "value": 1}, {"time": 0.2, "value": 2}]}]}},
      {"name": "animButtonGenericDown", "loop": false, "clip": {"curves": [
        {"property": "Background02:Image.color.r", "keys": [{"time": 0, "value": 1}, {"time": 0.1, "value": 0}]},
        {"property": ":RectTransform.anchoredPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.1, "value": [0, -10]}]}]}},
      {"name": "Pulse", "clip": {"length": 0.4,
       "curves": [{"property": "Node.localScale", "keys": [{"time": 0, "value": 1}, {"time": 0.4, "value": 2}]}]}}]}}],
   "children": [{"name": "Background02", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})";

class UiClipTest : public ::testing::Test {
 protected:
  UiClipTest() {
    engine::RegisterAnimationComponents(ui.world.registry());
    ui.world.Scene("Button", kButtonScene);
    ui.world.engine().Boot("Button");
    animator = ui.world.engine().FindFirstObjectOfType<Animator>();
    node = &animator->node();
  }
  float scale() const { return node->localScale().x; }
  float normalizedTime() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
  UiTestWorld ui{1080, 1920, /*headless=*/true};
  Animator* animator = nullptr;
  engine::Node* node = nullptr;
};

TEST_F(UiClipTest, PlayStartsTheStateFromItsBeginning) {
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // the default state, which animates nothing
  EXPECT_FLOAT_EQ(scale(), 1.0f);

  auto* group = animator->sceneObject().GetComponent<engine::CanvasGroup>();
  animator->Play("animButtonGenericAppear");
  EXPECT_FLOAT_EQ(scale(), 0.0f);               // the first pose shows at once
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);        // written through the setter, which keeps alpha in [0, 1]
  EXPECT_FLOAT_EQ(node->localScale().z, 0.0f);  // one number scales all three axes
  EXPECT_FLOAT_EQ(normalizedTime(), 0.0f);
  ui.world.Step(5, kDt);  // 0.1 s
  EXPECT_NEAR(scale(), 0.5f, 1e-4f);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-4f);
  EXPECT_NEAR(normalizedTime(), 0.5f, 1e-4f);

  // Playing it again cuts it off and restarts at 0.
  animator->Play("animButtonGenericAppear");
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  EXPECT_FLOAT_EQ(normalizedTime(), 0.0f);
  ui.world.Step(20, kDt);  // past its end: holds the last pose
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_GT(normalizedTime(), 1.0f);
}

TEST_F(UiClipTest, CurvesDriveChildrenChannelsAndAnchoredPosition) {
  auto* image = node->Find("Background02")->sceneObject().GetComponent<engine::Image>();
  image->color({1, 0.8f, 0.6f, 0.4f});
  animator->Play("animButtonGenericDown");
  ui.world.Step(5, 0.01f);  // halfway through its 0.1 s
  EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
  // One channel leaves the others alone.
  EXPECT_FLOAT_EQ(image->color().g, 0.8f);
  EXPECT_FLOAT_EQ(image->color().a, 0.4f);
  EXPECT_NEAR(animator->GetComponent<engine::RectTransform>()->anchoredPosition().y, -5.0f, 1e-4f);
}

TEST_F(UiClipTest, RealTimeRunsWhileTheGameIsPaused) {
  ui.world.engine().clock().timeScale = 0;
  animator->Play("animButtonGenericAppear");
  ui.world.Step(5, kDt);
  EXPECT_NEAR(scale(), 0.5f, 1e-4f);
  animator->updateMode(engine::AnimatorUpdateMode::Normal);
  ui.world.Step(5, kDt);
  EXPECT_NEAR(scale(), 0.5f, 1e-4f);
}

TEST_F(UiClipTest, LoopingStateWrapsAndOtherLayersOrNamesChangeNothing) {
  animator->Play("Pulse", 0, 0.5f);
  EXPECT_NEAR(scale(), 1.5f, 1e-4f);
  ui.world.Step(15, kDt);  // 0.2 + 0.3 s = 0.5 s: 0.1 s into the second pass
  EXPECT_NEAR(scale(), 1.25f, 1e-3f);

  engine::LogCapture log;
  animator->Play("NoSuchState");
  animator->Play("Idle", 1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Pulse"));
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(UiClipTest, ADisabledAnimatorLeavesWhatItAnimatesAlone) {
  animator->Play("Pulse");
  animator->enabled(false);
  node->localScale({3, 3, 3});
  ui.world.Step(5, kDt);
  animator->Play("animButtonGenericAppear");
  EXPECT_FLOAT_EQ(scale(), 3.0f);
  animator->enabled(true);  // starts over in its default state, which animates nothing
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
  ui.world.Step(2, kDt);
  EXPECT_FLOAT_EQ(scale(), 3.0f);
}

}  // namespace
