// What the canvas draws: alpha through canvas groups, filled images, sprites from
// content, and text glyphs laid out inside their rect.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <limits>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::CanvasGroup;
using engine::DrawList2D;
using engine::Image;
using engine::ScreenRect;
using engine::Text;
using ui_test::Box;
using ui_test::UiTestWorld;

// Builds UI elements, steps a frame and checks the geometry and textures in the canvas draw list.
// Bounds reduces that list to the smallest rectangle around its vertices, so a test can compare
// what is drawn with numbers worked out by hand; y grows upwards. The fixture's Draw steps the
// world and hands back the list for that frame. The GraphicsContent tests make their own worlds
// instead, to vary the font or load scenes from files.
ScreenRect Bounds(const DrawList2D& list) {
  // Starts inside out so that the first vertex sets all four sides. An empty list comes back with
  // xMin above xMax.
  ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto& v : list.vertices) {
    r.xMin = std::min(r.xMin, v.x);
    r.yMin = std::min(r.yMin, v.y);
    r.xMax = std::max(r.xMax, v.x);
    r.yMax = std::max(r.yMax, v.y);
  }
  return r;
}

class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() : canvas(ui.MakeCanvas()) {}
  // Changes to a component reach the list at the next Step, so call this again after a change.
  const DrawList2D& Draw() {
    ui.world.Step();
    return ui.ui->canvasDrawList();
  }
  UiTestWorld ui;
  engine::Canvas& canvas;
};

TEST_F(GraphicsTest, CanvasGroupAlphaMultipliesDownTheHierarchy) {
  auto& outer = ui.MakeElement("Outer", canvas.node());
  auto& inner = ui.MakeElement("Inner", outer.node());
  auto& leaf = ui.MakeElement("Leaf", inner.node());
  outer.AddComponent<CanvasGroup>().alpha(0.5f);
  auto& innerGroup = inner.AddComponent<CanvasGroup>();
  innerGroup.alpha(0.5f);
  leaf.AddComponent<Image>().color({1, 0, 0, 0.8f});
  // 0.5 * 0.5 * 0.8 * 255 = 51. at(0) throws on an empty list, which fails the test instead of
  // reading past the end.
  EXPECT_EQ(Draw().vertices.at(0).a, std::lround(0.5f * 0.5f * 0.8f * 255));

  innerGroup.ignoreParentGroups(true);
  // Inner now drops Outer's 0.5 but keeps its own: 0.5 * 0.8 * 255 = 102.
  EXPECT_EQ(Draw().vertices.at(0).a, std::lround(0.5f * 0.8f * 255));

  innerGroup.alpha(0);  // fully faded: nothing to draw
  EXPECT_TRUE(Draw().vertices.empty());
}

TEST_F(GraphicsTest, FillAmountIsClampedAndDrawsThatFraction) {
  auto& obj = ui.MakeElement("Bar", canvas.node(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 40}});
  Image& bar = obj.AddComponent<Image>();
  bar.type(Image::Type::Filled);

  // Order matters: the last pair leaves the amount at 0, which the empty-bar check after the loop
  // relies on. NaN compares false with both limits, so a plain range check would let it through.
  for (const auto& [given, kept] : {std::pair{1.5f, 1.0f}, std::pair{-0.2f, 0.0f}, std::pair{0.35f, 0.35f},
                                    std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    bar.fillAmount(given);
    EXPECT_FLOAT_EQ(bar.fillAmount(), kept) << given;
  }
  EXPECT_TRUE(Draw().vertices.empty());  // empty bar

  bar.fillAmount(0.25f);
  // The bar spans x 100 to 500 and y 100 to 140. A quarter of the width is 100, giving 100 to 200
  // from the left and 400 to 500 from the right; a quarter of the height is 10, giving y 100 to
  // 110.
  ScreenRect r = Bounds(Draw());
  EXPECT_NEAR(r.xMin, 100, 1e-3f);
  EXPECT_NEAR(r.xMax, 200, 1e-3f);
  bar.fillOrigin(Image::FillOrigin::Right);
  r = Bounds(Draw());
  EXPECT_NEAR(r.xMin, 400, 1e-3f);
  EXPECT_NEAR(r.xMax, 500, 1e-3f);
  bar.fillMethod(Image::FillMethod::Vertical);
  bar.fillOrigin(Image::FillOrigin::Bottom);
  r = Bounds(Draw());
  EXPECT_NEAR(r.yMin, 100, 1e-3f);
  EXPECT_NEAR(r.yMax, 110, 1e-3f);
}

TEST_F(GraphicsTest, RadialFillSweepsFromItsOrigin) {
  // With its pivot in the middle, the image spans 150 to 250 on both axes, so a half or quarter
  // sweep shows up as a bound at the centre, 200.
  auto& obj = ui.MakeElement("Countdown", canvas.node(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 100}});
  Image& circle = obj.AddComponent<Image>();
  circle.type(Image::Type::Filled);
  circle.fillMethod(Image::FillMethod::Radial360);
  circle.fillOrigin(Image::FillOrigin::Bottom);
  // Half a turn clockwise from the bottom covers the left half.
  circle.fillAmount(0.5f);
  ScreenRect r = Bounds(Draw());
  EXPECT_NEAR(r.xMin, 150, 1e-3f);
  EXPECT_NEAR(r.xMax, 200, 1e-3f);
  EXPECT_NEAR(r.yMin, 150, 1e-3f);
  EXPECT_NEAR(r.yMax, 250, 1e-3f);
  // A quarter turn anticlockwise from the bottom covers the bottom-right quarter.
  circle.fillClockwise(false);
  circle.fillAmount(0.25f);
  r = Bounds(Draw());
  EXPECT_NEAR(r.xMin, 200, 1e-3f);
  EXPECT_NEAR(r.xMax, 250, 1e-3f);
  EXPECT_NEAR(r.yMin, 150, 1e-3f);
  EXPECT_NEAR(r.yMax, 200, 1e-3f);
}

TEST_F(GraphicsTest, TextGlyphsStayInsideTheirRect) {
  const Box box{{0, 0}, {0, 0}, {0, 0}, {100, 300}, {500, 600}};
  const ScreenRect rect{100, 300, 600, 900};
  auto& obj = ui.MakeElement("Label", canvas.node(), box);
  Text& text = obj.AddComponent<Text>();
  text.fontSize(48);
  text.text("YOU HAVE BEEN KNOCKED OUT, tap the button below to watch a video and revive");
  for (auto h :
       {Text::HorizontalAlignment::Left, Text::HorizontalAlignment::Center, Text::HorizontalAlignment::Right}) {
    for (auto v : {Text::VerticalAlignment::Top, Text::VerticalAlignment::Middle, Text::VerticalAlignment::Bottom}) {
      SCOPED_TRACE(static_cast<int>(h) * 10 + static_cast<int>(v));
      text.horizontalAlignment(h);
      text.verticalAlignment(v);
      const DrawList2D& list = Draw();
      // A glyph is a quad of four vertices, so this asks for more than 40 of the string's 61
      // non-space characters. Without it, the bounds checks could pass on a few stray glyphs.
      ASSERT_GT(list.vertices.size(), 40u * 4);
      EXPECT_GT(text.lineCount(), 2u);
      const ScreenRect r = Bounds(list);
      EXPECT_GE(r.xMin, rect.xMin - 1);
      EXPECT_LE(r.xMax, rect.xMax + 1);
      EXPECT_GE(r.yMin, rect.yMin - 1);
      EXPECT_LE(r.yMax, rect.yMax + 1);
      // Aligned to the side asked for.
      if (h == Text::HorizontalAlignment::Left) {
        EXPECT_LT(r.xMin, rect.xMin + 10);
      }
      if (h == Text::HorizontalAlignment::Right) {
        EXPECT_GT(r.xMax, rect.xMax - 10);
      }
      if (v == Text::VerticalAlignment::Top) {
        // The top line is at yMax because y grows upwards. The margins allow for glyphs that do
        // not reach the edge of their line.
        EXPECT_GT(r.yMax, rect.yMax - 20);
      }
      if (v == Text::VerticalAlignment::Bottom) {
        EXPECT_LT(r.yMin, rect.yMin + 30);
      }
      ASSERT_FALSE(list.commands.empty());
      EXPECT_NE(list.commands[0].texture, nullptr);  // the glyph atlas
    }
  }
  // One line without wrapping; a new string lays out again.
  text.wrap(false);
  text.text("05");
  EXPECT_EQ(Draw().vertices.size(), 2u * 4);
  EXPECT_EQ(text.lineCount(), 1u);
}

TEST_F(GraphicsTest, TextAtlasHoldsTheGlyphs) {
  auto& obj = ui.MakeElement("Coins", canvas.node(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100}});
  obj.AddComponent<Text>().text("120");
  const DrawList2D& list = Draw();
  ASSERT_EQ(list.commands.size(), 1u);
  const engine::TextureData& atlas = *list.commands[0].texture;
  ASSERT_EQ(atlas.rgba.size(), static_cast<size_t>(atlas.width) * atlas.height * 4);
  // Glyph coverage lands in the alpha of the texels the first quad samples.
  const auto& v = list.vertices;
  int covered = 0;
  // Corner 3 supplies the low u and v, corner 2 the high u and corner 0 the high v. Scaled by the
  // atlas size, they give the texel block of the first glyph. If the corner order changed, the
  // loops could be empty and covered would stay 0.
  const int x0 = static_cast<int>(v[3].u * atlas.width), x1 = static_cast<int>(v[2].u * atlas.width);
  const int y0 = static_cast<int>(v[3].v * atlas.height), y1 = static_cast<int>(v[0].v * atlas.height);
  for (int y = y0; y < y1; ++y) {
    // Offset 3 in an RGBA texel is alpha. Adding the comparison counts the texels that are more
    // than half covered.
    for (int x = x0; x < x1; ++x) covered += atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4 + 3] > 128;
  }
  EXPECT_GT(covered, 10);
}

// This content has no fonts folder: labels of a UI given no font have none, whatever
// another engine's UI used before.
TEST(GraphicsContent, LabelsTakeTheDefaultFontOfTheirOwnEnginesUi) {
  // The return type is spelled out because a lambda would otherwise return a copy. The list comes
  // from the ui passed in, so read it while that world is alive.
  const auto drawLabel = [](UiTestWorld& ui) -> const DrawList2D& {
    auto& obj = ui.MakeElement("Coins", ui.MakeCanvas().node(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100}});
    obj.AddComponent<Text>().text("120");
    ui.world.Step();
    return ui.ui->canvasDrawList();
  };
  {
    // This world ends with the block, so the second one starts after a UI that had a font has come
    // and gone.
    UiTestWorld withFont;
    EXPECT_EQ(drawLabel(withFont).vertices.size(), 3u * 4);
  }
  engine::LogCapture log;
  UiTestWorld withoutFont(1080, 1920, false, "");
  EXPECT_TRUE(drawLabel(withoutFont).vertices.empty());
  EXPECT_TRUE(log.Contains("Text 'Coins' has no font and no default font is set"));
}

TEST(GraphicsContent, SpritesComeFromPngsUnderContent) {
  UiTestWorld ui;
  const unsigned char pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  std::filesystem::create_directories(ui.world.root() / "sprites");
  // The last argument is the row stride: 2 pixels * 4 bytes = 8. The function returns 0 on
  // failure, and stopping here keeps a failed write from looking like a sprite error.
  ASSERT_NE(stbi_write_png((ui.world.root() / "sprites/dot.png").c_str(), 2, 2, 4, pixels, 8), 0);
  ui.world.Scene("Hud", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Coin", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": "sprites/dot.png", "imageType": "Filled", "fillAmount": 1}]}]}]})");
  ui.world.Scene("Broken", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Coin", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "sprites/none.png"}]}]}]})");
  ui.world.engine().Boot("Hud");
  Image* image = ui.world.engine().FindFirstObjectOfType<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  ui.world.Step();
  const DrawList2D& list = ui.ui->canvasDrawList();
  ASSERT_EQ(list.commands.size(), 1u);
  ASSERT_NE(list.commands[0].texture, nullptr);
  EXPECT_EQ(list.commands[0].texture->width, 2);
  EXPECT_EQ(list.commands[0].texture->rgba[4], 0);  // second texel is green
  EXPECT_EQ(list.commands[0].texture->rgba[5], 255);

  try {
    // Load and step are both inside the try, so an error thrown at either point is accepted. Its
    // message has to name the missing file and the component that asked for it.
    ui.world.engine().LoadScene("Broken", engine::LoadSceneMode::Single);
    ui.world.Step();
    FAIL() << "a missing sprite must be a content error";
  } catch (const engine::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("sprites/none.png"), std::string::npos) << what;
    EXPECT_NE(what.find("Image"), std::string::npos) << what;
  }
}

}  // namespace
