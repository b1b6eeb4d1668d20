// Rect layout from anchors, pivot, position and size, and the canvas's scale on
// phone and desktop screens.

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Canvas;
using engine::RectTransform;
using engine::ScreenRect;
using engine::Vec2;
using ui_test::Box;
using ui_test::UiTestWorld;

// Compares the screen rectangles of RectTransform and the scale factors of Canvas with numbers
// worked out by hand. The rect tests build a UiTestWorld, hang elements from a canvas's node or
// from each other, and pass GetScreenRect() to this edge-by-edge comparison. The scale tests call
// the static ScreenScale with explicit sizes, apart from the last, which builds two real screens
// and reads the canvas's own scale. The tests step no frame themselves, so layout has to be
// current whenever it is read.
void ExpectRect(const ScreenRect& r, float xMin, float yMin, float xMax, float yMax) {
  EXPECT_NEAR(r.xMin, xMin, 1e-3f);
  EXPECT_NEAR(r.yMin, yMin, 1e-3f);
  EXPECT_NEAR(r.xMax, xMax, 1e-3f);
  EXPECT_NEAR(r.yMax, yMax, 1e-3f);
}

// Size is the anchor span times the parent's size plus the box's size; the pivot sits at the
// anchor point plus the position. For the top bar the span is 1080 by 0, giving 1080x150, and a
// pivot y of 1 puts its top at 1920 and its bottom at 1770.
TEST(RectLayout, AnchorsAndPivotPlaceTheRect) {
  struct Case {
    const char* what;
    Box box;
    ScreenRect expected;
  };
  // The canvas is the 1080x1920 screen at scale 1; y grows upward.
  const Case cases[] = {
      {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, {490, 910, 590, 1010}},
      {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 110, 70}},
      {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}}, {870, 1800, 1070, 1900}},
      {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {20, 20, 1060, 1900}},
      {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}}, {0, 1770, 1080, 1920}},
      {"pivot top-left at the centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}}, {540, 860, 640, 960}},
  };
  UiTestWorld ui;
  Canvas& canvas = ui.MakeCanvas();
  // Elements of earlier cases stay under the same canvas, so a rect must depend on its parent and
  // not on its siblings.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& obj = ui.MakeElement(c.what, canvas.node(), c.box);
    const ScreenRect r = obj.GetComponent<RectTransform>()->GetScreenRect();
    ExpectRect(r, c.expected.xMin, c.expected.yMin, c.expected.xMax, c.expected.yMax);
  }
}

TEST(RectLayout, ChildrenFollowTheirParentsRectAndScale) {
  UiTestWorld ui;
  Canvas& canvas = ui.MakeCanvas();
  // A 400x200 panel centred on screen, a child anchored to its top-right corner.
  auto& panel = ui.MakeElement("Panel", canvas.node(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
  auto& badge = ui.MakeElement("Badge", panel.node(), {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {40, 40}});
  // The panel covers 340..740 by 860..1060, so the badge is centred on (740, 1060) and reaches 20
  // to each side.
  ExpectRect(badge.GetComponent<RectTransform>()->GetScreenRect(), 720, 1040, 760, 1080);

  // Scaling the panel (a "pop") scales the child about the panel's pivot.
  panel.node().localScale({2, 2, 1});
  ExpectRect(panel.GetComponent<RectTransform>()->GetScreenRect(), 140, 760, 940, 1160);
  // The corner moves away from the pivot (540, 960) to (540 + 2 * 200, 960 + 2 * 100) = (940,
  // 1160), and the badge's half size doubles to 40.
  ExpectRect(badge.GetComponent<RectTransform>()->GetScreenRect(), 900, 1120, 980, 1200);

  // Re-anchoring later (as the tablet adjustments do) takes effect at once.
  panel.node().localScale({1, 1, 1});
  auto* rt = badge.GetComponent<RectTransform>();
  // Both anchors have to move: with just one changed the badge would stretch between two corners
  // of the panel. The new centre is (340 + 20, 860 + 20) = (360, 880).
  rt->anchorMin({0, 0});
  rt->anchorMax({0, 0});
  rt->anchoredPosition({20, 20});
  ExpectRect(rt->GetScreenRect(), 340, 860, 380, 900);
}

TEST(CanvasScale, MatchesWidthOrHeightOfTheReference) {
  struct Case {
    const char* what;
    int width, height;
    float match;
    float scale;
  };
  // At match 0.5 the two ratios are averaged as logarithms: 1920/1080 and 1080/1920 cancel out to
  // 1. A plain average would give about 1.17.
  const Case cases[] = {
      {"reference phone", 1080, 1920, 0.5f, 1.0f},
      {"smaller phone, same shape", 720, 1280, 0.0f, 720.0f / 1080.0f},
      {"smaller phone, same shape, by height", 720, 1280, 1.0f, 720.0f / 1080.0f},
      {"desktop, by width", 1920, 1080, 0.0f, 1920.0f / 1080.0f},
      {"desktop, by height", 1920, 1080, 1.0f, 1080.0f / 1920.0f},
      {"desktop, halfway on a log scale", 1920, 1080, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(
        Canvas::ScreenScale(Canvas::ScaleMode::ScaleWithScreenSize, {1080, 1920}, c.match, 1, c.width, c.height),
        c.scale, 1e-4f);
  }
  // The result is the fourth argument, whatever the screen, reference and match are.
  EXPECT_FLOAT_EQ(Canvas::ScreenScale(Canvas::ScaleMode::ConstantPixelSize, {1080, 1920}, 0.5f, 2, 1920, 1080), 2.0f);
  // Fitting inside: a landscape window takes its height, a tall phone its width.
  EXPECT_FLOAT_EQ(Canvas::ScreenScale(Canvas::ScaleMode::FitInside, {1080, 1920}, 0.5f, 1, 1280, 720), 0.375f);
  // FitInside takes the smaller ratio and ignores match: min(1080/1080, 2400/1920) = 1 here,
  // min(1280/1080, 720/1920) = 0.375 above.
  EXPECT_FLOAT_EQ(Canvas::ScreenScale(Canvas::ScaleMode::FitInside, {1080, 1920}, 0.5f, 1, 1080, 2400), 1.0f);
  // A minimised window (no pixels) keeps a finite layout.
  EXPECT_FLOAT_EQ(Canvas::ScreenScale(Canvas::ScaleMode::ScaleWithScreenSize, {1080, 1920}, 0.5f, 1, 0, 0), 1.0f);
}

TEST(CanvasScale, CornerElementsStayInTheScreensCorners) {
  for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    UiTestWorld ui(w, h);
    Canvas& canvas = ui.MakeCanvas();
    // Match 1 ties the scale to the height alone, so it must be set before the scale is read:
    // 1280/1920 is about 0.667 and 1080/1920 is 0.5625.
    canvas.matchWidthOrHeight(1);
    const float s = canvas.ScreenScale();
    EXPECT_NEAR(s, h / 1920.0f, 1e-5f);
    auto& corner = ui.MakeElement("Corner", canvas.node(), {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}});
    // Margins and sizes are in canvas units, hence the factor s; the corner itself is in pixels
    // and takes none.
    ExpectRect(corner.GetComponent<RectTransform>()->GetScreenRect(), w - 110 * s, h - 110 * s, w - 10 * s, h - 10 * s);
    auto& full = ui.MakeElement("Full", canvas.node(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // A stretched element fills the screen at either scale because the canvas measures w / s by h
    // / s units: 1920 / 0.5625 is about 3413 units wide.
    ExpectRect(full.GetComponent<RectTransform>()->GetScreenRect(), 0, 0, static_cast<float>(w), static_cast<float>(h));
  }
}

}  // namespace
