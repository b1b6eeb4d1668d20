#pragma once
// A UI text label: a string drawn with a TrueType font at a size in canvas units,
// aligned left/centre/right and top/middle/bottom inside its rect and wrapped at
// word boundaries to the rect's width. The glyph layout is kept until the string,
// the size or the rect changes, so a steady label costs only its quads.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

class Text : public Graphic {
 public:
  // Glyphs are rasterised at the size asked for; larger than a screen is a typo.
  static constexpr float kMaxFontSize = 1024.0f;
  enum class HorizontalAlignment { Left, Center, Right };
  friend constexpr auto EnumNamesOf(HorizontalAlignment) {
    return engine::EnumNames<HorizontalAlignment>({{"Left", HorizontalAlignment::Left},
                                                   {"Center", HorizontalAlignment::Center},
                                                   {"Right", HorizontalAlignment::Right}});
  }
  enum class VerticalAlignment { Top, Middle, Bottom };
  friend constexpr auto EnumNamesOf(VerticalAlignment) {
    return engine::EnumNames<VerticalAlignment>({{"Top", VerticalAlignment::Top},
                                                 {"Middle", VerticalAlignment::Middle},
                                                 {"Bottom", VerticalAlignment::Bottom}});
  }

  static void Properties(PropertyDeclaration<Text>& s);

  const std::string& text() const { return text_; }
  void text(const std::string& value) {
    if (value != text_) text_ = value;
  }
  // The font file: a path under content/ in content, or any file from code. Empty
  // uses the UI's default font.
  const std::string& font() const { return font_; }
  void font(const std::string& file) {
    font_ = file;
    fontLoaded_ = nullptr;
    fontFailed_ = false;
  }
  float fontSize() const { return fontSize_; }
  void fontSize(float v) { fontSize_ = v; }
  HorizontalAlignment horizontalAlignment() const { return horizontalAlignment_; }
  void horizontalAlignment(HorizontalAlignment v) { horizontalAlignment_ = v; }
  VerticalAlignment verticalAlignment() const { return verticalAlignment_; }
  void verticalAlignment(VerticalAlignment v) { verticalAlignment_ = v; }
  bool wrap() const { return wrap_; }
  void wrap(bool v) { wrap_ = v; }
  // Multiplies the font's own line height.
  float lineSpacing() const { return lineSpacing_; }
  void lineSpacing(float v) { lineSpacing_ = v; }

  void Populate(const UiDrawContext& ctx) override;

  // The laid-out lines of the last draw (for tests and tools).
  size_t lineCount() const { return lines_.size(); }
  // The text of laid-out line `i`, as it was wrapped.
  std::string line(size_t i) const;

 private:
  struct GlyphQuad {
    float x0, y0, x1, y1;  // local units
    int ax, ay, aw, ah;    // atlas pixels
  };
  struct Line {
    std::uint32_t begin, end;
  };
  struct LayoutKey {
    std::string text;
    int pixelSize = 0;
    Vec2 localMin, localSize;
    HorizontalAlignment h{};
    VerticalAlignment v{};
    bool wrap = false;
    float fontSize = 0, lineSpacing = 0;
    const Font* font = nullptr;
  };

  Font* ResolveFont();
  void Relayout(Font& font, int pixelSize, Vec2 localMin, Vec2 localSize);

  std::string text_;
  std::string font_;
  float fontSize_ = 36.0f;
  HorizontalAlignment horizontalAlignment_ = HorizontalAlignment::Left;
  VerticalAlignment verticalAlignment_ = VerticalAlignment::Top;
  bool wrap_ = true;
  float lineSpacing_ = 1.0f;

  Font* fontLoaded_ = nullptr;  // fonts live for the whole run
  bool fontFailed_ = false;
  LayoutKey layoutKey_;
  bool laidOut_ = false;
  std::vector<std::uint32_t> codepoints_;
  std::vector<Line> lines_;
  std::vector<GlyphQuad> quads_;
};

}  // namespace engine
