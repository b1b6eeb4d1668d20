// Taps: topmost-first hit testing, panels that block, buttons and groups that do
// not take clicks, and finding elements by name for scripted taps.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiPointer.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::Image;
using engine::Vec2;
using ui_test::Box;
using ui_test::UiTestWorld;

// Sends pointer input to a headless UI and checks which buttons react and whether the UI claims
// the pointer. A test builds elements under a canvas, submits a tap or a press spread over frames,
// and reads counters raised by handlers subscribed to the button's events. Submitted states take
// effect when the world steps, so SubmitPointer is followed by Step before a result is read.
// kCentre is the middle of the 1080x1920 screen, where MakeButton puts its button, so overlapping
// elements compete for one point.
const Vec2 kCentre{540, 960};

class ClickTest : public ::testing::Test {
 protected:
  ClickTest() : canvas(ui.MakeCanvas()) {}

  // A 200x100 button with its image, centred on screen, counting its clicks.
  Button& MakeButton(const std::string& name, engine::Node& parent, int& clicks) {
    // Anchors and pivot at 0.5 with no offset put the button's centre on its parent's, so under a
    // full-screen parent it spans x 440 to 640 and y 910 to 1010.
    auto& obj = ui.MakeElement(name, parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    obj.AddComponent<Image>();
    auto& b = obj.AddComponent<Button>();
    b.onClick.Subscribe([&clicks] { ++clicks; });
    return b;
  }

  UiTestWorld ui{1080, 1920, /*headless=*/true};
  engine::Canvas& canvas;
};

TEST_F(ClickTest, TapOnAButtonClicksItOnce) {
  int clicks = 0;
  MakeButton("Play", canvas.node(), clicks);
  ui.world.Step();
  ui.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  ui.Tap({kCentre.x + 150, kCentre.y});  // beside it
  ui.world.Step(3);                      // no pointer: nothing more
  EXPECT_EQ(clicks, 1);
}

TEST_F(ClickTest, PressThatLeavesTheButtonDoesNotClick) {
  int clicks = 0;
  MakeButton("Play", canvas.node(), clicks);
  // The three flags are used here as went down, went up and is held, followed by the position.
  ui.ui->SubmitPointer({true, false, true, kCentre});
  ui.world.Step();
  ui.ui->SubmitPointer({false, true, false, {kCentre.x, 100}});
  ui.world.Step();
  EXPECT_EQ(clicks, 0);
  // Down and up on the button over two frames is a click.
  ui.ui->SubmitPointer({true, false, true, kCentre});
  ui.world.Step();
  ui.ui->SubmitPointer({false, true, false, kCentre});
  ui.world.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ClickTest, APressIsReportedAtTouchDownAndItsReleaseWhereverItEnds) {
  int clicks = 0, presses = 0, releases = 0;
  Button& b = MakeButton("Play", canvas.node(), clicks);
  b.onPress.Subscribe([&presses] { ++presses; });
  b.onRelease.Subscribe([&releases] { ++releases; });
  ui.ui->SubmitPointer({true, false, true, kCentre});
  ui.world.Step();
  EXPECT_EQ(presses, 1) << "at touch-down, before any click";
  EXPECT_EQ(releases + clicks, 0);
  ui.ui->SubmitPointer({false, true, false, {kCentre.x, 100}});  // lifted off the button
  ui.world.Step();
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(clicks, 0);
  // A button that would not take the click does not look pressed either.
  b.interactable(false);
  ui.Tap(kCentre);
  EXPECT_EQ(presses, 1);
}

TEST_F(ClickTest, TopmostTargetTakesTheTapAndPanelsBlock) {
  int below = 0, above = 0;
  MakeButton("Below", canvas.node(), below);
  MakeButton("Above", canvas.node(), above);  // a later sibling draws on top
  ui.Tap(kCentre);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);

  // A full-screen panel over both blocks them.
  auto& panel = ui.MakeElement("Panel", canvas.node(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // Anchors 0 to 1 with zero size stretch the panel over the canvas. Its image is what the tap
  // hits, and with no Button on it the tap ends there.
  auto& panelImage = panel.AddComponent<Image>();
  ui.Tap(kCentre);
  EXPECT_EQ(above + below, 1);

  // Unless it lets taps through: not a raycast target, or a group that does not block.
  panelImage.raycastTarget(false);
  ui.Tap(kCentre);
  EXPECT_EQ(above, 2);
  // Turned back on so that the group is the sole reason the next tap gets through.
  panelImage.raycastTarget(true);
  panel.AddComponent<CanvasGroup>().blocksRaycasts(false);
  ui.Tap(kCentre);
  EXPECT_EQ(above, 3);
  EXPECT_EQ(below, 0);
}

TEST_F(ClickTest, TapOnAChildImageBubblesToItsButton) {
  int clicks = 0;
  Button& b = MakeButton("Play", canvas.node(), clicks);
  auto& label = ui.MakeElement("Icon", b.node(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // The icon covers the whole button and is drawn over it, so the tap hits the icon, which has no
  // Button of its own.
  label.AddComponent<Image>();
  ui.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ClickTest, HigherSortingOrderCanvasIsOnTop) {
  int back = 0, front = 0;
  engine::Canvas& overlay = ui.MakeCanvas("Overlay");
  overlay.sortingOrder(10);
  MakeButton("Front", overlay.node(), front);  // made first, sorted last
  MakeButton("Back", canvas.node(), back);
  ui.Tap(kCentre);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
}

TEST_F(ClickTest, CanvasesOfOneSortingOrderStackInCreationOrderEvenAfterReEnabling) {
  int back = 0, front = 0;
  engine::Canvas& later = ui.MakeCanvas("Later");
  MakeButton("Front", later.node(), front);
  MakeButton("Back", canvas.node(), back);
  // Switches the older canvas off and on, first by component, then by object. If coming back moved
  // it to the end of the stack, Back would cover Front and take the tap.
  canvas.enabled(false);
  canvas.enabled(true);
  canvas.sceneObject().SetActive(false);
  canvas.sceneObject().SetActive(true);
  ui.Tap(kCentre);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
}

TEST_F(ClickTest, ButtonsThatCannotBeClickedIgnoreTaps) {
  struct Case {
    const char* what;
    void (*disable)(Button&);
  };
  // Lambdas without captures convert to plain function pointers, so a case has just the button to
  // work from; the group case walks up to the button's parent.
  const Case cases[] = {
      {"not interactable", [](Button& b) { b.interactable(false); }},
      {"component disabled", [](Button& b) { b.enabled(false); }},
      {"object inactive", [](Button& b) { b.sceneObject().SetActive(false); }},
      {"group not interactable",
       [](Button& b) { b.node().parent()->sceneObject().GetComponent<CanvasGroup>()->interactable(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int clicks = 0;
    auto& group =
        ui.MakeElement(std::string("Group ") + c.what, canvas.node(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    group.AddComponent<CanvasGroup>();
    Button& b = MakeButton(c.what, group.node(), clicks);
    ui.world.Step();
    c.disable(b);
    ui.Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    // Takes this case's elements out of the next case's hit test. The click handler also refers to
    // clicks, which ends with this iteration.
    group.SetActive(false);
  }
}

TEST_F(ClickTest, NonInteractableGroupStillBlocksWhatIsBehind) {
  int behind = 0, front = 0;
  MakeButton("Behind", canvas.node(), behind);
  auto& group = ui.MakeElement("Dialog", canvas.node(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  group.AddComponent<CanvasGroup>().interactable(false);
  MakeButton("Front", group.node(), front);
  ui.Tap(kCentre);
  // Front is hit but refuses the click, and the tap does not fall through to Behind, so both
  // counters stay at zero.
  EXPECT_EQ(behind + front, 0);
}

TEST_F(ClickTest, TheUiOwnsThePointerFromAPressOnItToItsRelease) {
  int clicks = 0;
  MakeButton("Play", canvas.node(), clicks);
  const Vec2 beside{kCentre.x + 150, kCentre.y};
  struct Frame {
    engine::PointerState pointer;
    bool taken;
  };
  // A tap beside the button, a press on it dragged off and released beside it,
  // a press beside it released on it, then idle frames.
  const Frame frames[] = {
      {{true, true, false, beside}, false},   {{true, false, true, kCentre}, true},
      {{false, false, true, beside}, true},   {{false, true, false, beside}, true},
      {{false, false, false, beside}, false}, {{true, false, true, beside}, false},
      {{false, true, false, kCentre}, true},  {{false, false, false, kCentre}, false},
      {{true, true, false, kCentre}, true},   {{false, false, false, kCentre}, false},
  };
  // The frames run in sequence on one UI, so a row's result depends on the rows before it. Row 2
  // is held beside the button yet taken, because row 1 pressed on it; row 5 is held at the same
  // spot but not taken, because its press began there.
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    ui.ui->SubmitPointer(frames[i].pointer);
    ui.world.Step();
    EXPECT_EQ(ui.ui->pointerTaken(), frames[i].taken);
    EXPECT_EQ(engine::UiTookPointer(), frames[i].taken);
  }
  // The click comes from row 8, a whole tap on the button. Row 3 ends its press off the button and
  // row 6 ends on it a press begun elsewhere, so neither counts.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ClickTest, FindsElementCentresByNameForScriptedTaps) {
  int clicks = 0;
  // Pinned by its top-right corner, 20 in from the screen's: it spans x 960 to 1060 and y 1800 to
  // 1900, so its centre is (1010, 1850), 70 from both edges.
  auto& corner = ui.MakeElement("Settings", canvas.node(), {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100}});
  corner.AddComponent<Image>();
  corner.AddComponent<Button>().onClick.Subscribe([&clicks] { ++clicks; });

  const auto at = engine::FindElementScreenCenter("Settings");
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(at->x, 1080 - 70, 1e-3f);
  EXPECT_NEAR(at->y, 1920 - 70, 1e-3f);
  ui.Tap(*at);
  EXPECT_EQ(clicks, 1);

  EXPECT_FALSE(engine::FindElementScreenCenter("Nothing").has_value());
  corner.SetActive(false);
  EXPECT_FALSE(engine::FindElementScreenCenter("Settings").has_value());
}

TEST(ClickFromContent, ButtonBuiltFromAScene) {
  UiTestWorld ui(720, 1280, /*headless=*/true);
  ui.world.Scene("Menu", R"({"objects": [{"name": "Canvas", "components": [
      {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}],
    "children": [
      {"name": "PlayButton", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 200], "sizeDelta": [400, 150]},
        {"type": "Image", "color": [0.2, 0.8, 0.2, 1]},
        {"type": "Button"}],
       "children": [{"name": "Label", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Text", "text": "PLAY", "fontSize": 60, "horizontalAlignment": "Center",
          "verticalAlignment": "Middle"}]}]}]}]})");
  ui.world.engine().Boot("Menu");
  int clicks = 0;
  ui.world.engine().FindFirstObjectOfType<Button>()->onClick.Subscribe([&clicks] { ++clicks; });
  const auto at = engine::FindElementScreenCenter("PlayButton");
  ASSERT_TRUE(at.has_value());
  // matchWidthOrHeight 0 scales by width alone: 720 / 1080 = 2/3. The button's bottom edge is 200
  // up and half its height is 75, so its centre is at 275 * 2/3, about 183.3 pixels.
  const float s = 720.0f / 1080.0f;
  EXPECT_NEAR(at->x, 360, 1e-3f);
  EXPECT_NEAR(at->y, (200 + 75) * s, 1e-3f);
  // The label is stretched over the button, so a tap aimed at the child's centre has to click the
  // parent.
  ui.Tap(*engine::FindElementScreenCenter("Label"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
