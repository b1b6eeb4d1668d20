// The animated button's timing rules, and the first-run menu and tutorial flow
// built on it, on the real engine with real UI components.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/core/GameMain.h"
#include "game/ui/UIGenericButton.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

// Drives a button component through its engine click and press events and checks when it reports a
// press, how it looks and when it refuses input. The first fixture boots a scene with one button
// and records each reported press with its real time, so tests compare clicks made with presses
// received. The second builds a menu and a tutorial scene from the same kind of button and follows
// presses from one scene to the next. Both depend on simulated time passing after a click, because
// a press is reported only once its animation has run.
constexpr float kFrame = 0.01f;

class UIGenericButtonTest : public ::testing::Test, public GameCoreFixture {
 protected:
  // The scene must be booted before the button can be looked up. The front image starts pure
  // green, which later tests use as the colour to return to.
  UIGenericButtonTest() {
    world.Scene("Buttons", R"({"objects": [
      {"name": "Play", "components": [{"type": "Button"}, {"type": "CanvasGroup"},
                                      {"type": "UIGenericButton", "buttonName": "play", "content": "Play"}],
       "children": [{"name": "Background01", "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
                    {"name": "Background02", "components": [{"type": "Image", "color": [0, 1, 0, 1]}]}]}
    ]})");
    world.engine().Boot("Buttons");
    button = world.engine().FindFirstObjectOfType<UIGenericButton>();
    // Stamps each press with the engine's real time, so a test can measure the delay from its
    // click.
    button->onButtonDown.Subscribe([this](const std::string& name) {
      presses.push_back({name, world.engine().clock().realTime});
    });
  }
  // Invokes onClick directly, so onPress and onRelease don't fire and the held look plays no part
  // in these clicks.
  void Click() { button->GetComponent<engine::Button>()->onClick.Invoke(); }
  void RunFor(float seconds) { world.RunFor(seconds, kFrame); }

  UIGenericButton* button = nullptr;
  std::vector<std::pair<std::string, double>> presses;
};

TEST_F(UIGenericButtonTest, TwoQuickClicksRaiseOnePressAfterTheAnimation) {
  world.Step(1, kFrame);
  const double clickedAt = world.engine().clock().realTime;
  Click();
  RunFor(0.05f);
  Click();  // ignored: the press animation is still playing
  // Runs to 0.25 s after the first click. Had the second click at 0.05 s counted, its press would
  // fall due near 0.15 s and be recorded too.
  RunFor(0.2f);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].first, "play");
  // Frames are 0.01 s long, so the press may land up to one frame away from 0.1 s; the extra 1e-6
  // absorbs rounding.
  EXPECT_NEAR(presses[0].second - clickedAt, 0.1, kFrame + 1e-6);
}

TEST_F(UIGenericButtonTest, InactiveButtonsIgnoreClicksAndGreyOut) {
  button->Active(false);
  auto* group = button->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
  auto* front = button->node().Find("Background02")->sceneObject().GetComponent<engine::Image>();
  EXPECT_EQ(front->color(), UIGenericButton::kDisabledColorFront);
  Click();
  // Three times the 0.1 s press delay, so a press that was merely late would still show up.
  RunFor(0.3f);
  EXPECT_TRUE(presses.empty());
  EXPECT_TRUE(button->sceneObject().activeSelf()) << "it stays visible";
  button->Active(true);
  EXPECT_EQ(front->color(), (engine::Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(UIGenericButtonTest, ClicksRightAfterAppearingAreIgnored) {
  button->sceneObject().SetActive(false);
  button->ButtonAppear();
  EXPECT_TRUE(button->sceneObject().activeSelf());
  RunFor(0.1f);
  Click();
  RunFor(0.3f);
  EXPECT_TRUE(presses.empty());
  Click();  // 0.4 s after appearing
  RunFor(0.2f);
  EXPECT_EQ(presses.size(), 1u);
}

TEST_F(UIGenericButtonTest, AHeldButtonLooksPressedOnlyWhenItWouldTakeThePress) {
  auto* pointer = button->GetComponent<engine::Button>();
  auto* front = button->node().Find("Background02")->sceneObject().GetComponent<engine::Image>();
  const engine::Color green{0, 1, 0, 1};
  // Both signs are required: a smaller scale alone, or a darker green alone, doesn't count as
  // held.
  auto held = [&] { return button->node().localScale().x < 1.0f && front->color().g < green.g; };
  pointer->onPress.Invoke();
  EXPECT_TRUE(held()) << "pushed in and darker from the first touch";
  pointer->onRelease.Invoke();
  EXPECT_FLOAT_EQ(button->node().localScale().x, 1.0f);
  EXPECT_EQ(front->color(), green);

  button->Active(false);
  pointer->onPress.Invoke();
  EXPECT_FALSE(held());
  EXPECT_EQ(front->color(), UIGenericButton::kDisabledColorFront) << "an inactive button stays grey";
  pointer->onRelease.Invoke();
  EXPECT_EQ(front->color(), UIGenericButton::kDisabledColorFront);
}

class FirstRunFlowTest : public ::testing::Test, public GameCoreFixture {
 protected:
  FirstRunFlowTest() {
    const char* button = R"({"name": "%s", "components": [{"type": "Button"},
        {"type": "UIGenericButton", "buttonName": "%s"}]})";
    // The JSON above is used as a printf format, so a literal percent sign in it would have to be
    // doubled. The name fills both the object's name and its buttonName, and the result must fit
    // in 512 bytes or it is cut short.
    auto make = [&](const char* name) {
      char buf[512];
      std::snprintf(buf, sizeof buf, button, name, name);
      return std::string(buf);
    };
    world.Scene("MainMenuScene", R"({"objects": [{"name": "Menu",
        "components": [{"type": "UIMainMenuTutorial", "buttonPlay": "Menu/Play"}],
        "children": [)" + make("Play") + R"(]}]})");
    world.Scene("UITutorialScene", R"({"objects": [{"name": "Tutorial",
        "components": [{"type": "UITutorial", "tutorial01": "Tutorial/Page1", "tutorial02": "Tutorial/Page2",
                        "nextButton": "Tutorial/Next", "loadTime": [1, 2]}],
        "children": [{"name": "Page1"}, {"name": "Page2", "active": false}, )" + make("Next") + R"(]}]})");
  }
  void Press(const char* name) {
    world.engine().FindObject(name)->GetComponent<engine::Button>()->onClick.Invoke();
    // Outlasts the 0.1 s press animation, so the button's action has happened on return and the
    // same button can take another press.
    world.RunFor(0.2f);
  }
};

TEST_F(FirstRunFlowTest, PlayLeadsToTheTutorialWhoseSecondPressStartsTheSavedLevel) {
  world.engine().Boot("LoaderScene");
  world.RunFor(1.6f);
  ASSERT_EQ(world.engine().activeScene().name(), "MainMenuScene");
  Press("Play");
  ASSERT_EQ(world.engine().activeScene().name(), "UITutorialScene");
  world.Step();
  Press("Next");
  EXPECT_FALSE(world.engine().FindObject("Tutorial")->node().Find("Page1")->sceneObject().activeSelf());
  EXPECT_TRUE(world.engine().FindObject("Page2") != nullptr);
  EXPECT_EQ(world.engine().activeScene().name(), "UITutorialScene");
  Press("Next");
  EXPECT_EQ(world.engine().activeScene().name(), "LevelScene");
  EXPECT_EQ(GameMain::Instance().currentLevel(), 1);
  EXPECT_EQ(GameMain::Instance().lastScene(), "UITutorialScene");
  EXPECT_FALSE(GameMain::Instance().startPausedLevel());
}

}  // namespace
