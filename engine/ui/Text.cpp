/*
 * Draws a string as textured glyph quads. Each draw enters at Populate, which finds the font,
 * picks a raster size and calls Relayout only when something that shapes the layout has changed.
 * Relayout decodes the string into codepoints_, cuts that into lines_ (index ranges, not copies)
 * and places quads_ in local units. Populate then maps the kept quads to the screen and colours
 * them, so moving or fading a label needs no new layout. The three vectors belong together and are
 * rebuilt together.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {
// Past this a glyph would take a large share of the atlas; bigger text scales up.
constexpr int kMaximumPixelSize = 256;
constexpr std::uint32_t kReplacement = 0xFFFD;

// UTF-8 to code points; a malformed sequence becomes one replacement character.
void DecodeUtf8(const std::string& s, std::vector<std::uint32_t>& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    // The lead byte gives the count of following bytes and the top bits of the code point. For C3
    // A9, 0xC3 >> 5 is 6, so one byte follows and cp starts at 3; adding the low six bits of A9
    // gives (3 << 6) | 0x29 = 0xE9.
    size_t extra = 0;
    std::uint32_t cp = 0;
    if ((c >> 5) == 0x6) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      extra = 3;
      cp = c & 0x07;
    }
    // extra stays 0 for a stray continuation byte or an impossible lead byte. The bounds test
    // covers the last byte of the sequence, so the loop below cannot read past the string.
    bool ok = extra > 0 && i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      const unsigned cc = p[i + k];
      ok = (cc >> 6) == 0x2;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(kReplacement);
      // Only one byte is skipped, so a valid character right after a broken lead byte is still
      // decoded. E2 82 cut off by the end of the string gives two replacements, one per byte.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
}

// A font named in content is a file under the content folder; check it is there.
struct FontFieldReader {
  static void Read(std::string& out, const Json& j, ReadContext& ctx) {
    FieldReader<std::string>::Read(out, j, ctx);
    // Empty is kept as it is, because ResolveFont reads it as a request for the default font.
    if (out.empty()) return;
    // Relies on Fail not returning, since the next line dereferences the library.
    if (!ctx.library) ctx.Fail("fonts cannot be loaded here");
    if (!ctx.library->Exists(out)) {
      ctx.Fail("no font '" + out + "' (looked for " + (ctx.library->root() / out).string() + ")");
    }
    // The full path is stored, so ResolveFont can hand it to the font loader just like a file set
    // from code.
    out = (ctx.library->root() / out).string();
  }
};
}  // namespace

void Text::Properties(PropertyDeclaration<Text>& s) {
  s.Add("text", &Text::text_)
      .Custom("font", [](Text& t, const Json& j, ReadContext& ctx) { FontFieldReader::Read(t.font_, j, ctx); })
      .Add("fontSize", &Text::fontSize_).Range(1, Text::kMaxFontSize)
      .Add("color", &Text::color_)
      .Add("horizontalAlignment", &Text::horizontalAlignment_)
      .Add("verticalAlignment", &Text::verticalAlignment_)
      .Add("wrap", &Text::wrap_)
      .Add("lineSpacing", &Text::lineSpacing_)
      .Add("raycastTarget", &Text::raycastTarget_);
}

// Remembers failure as well as success, so a label with a bad font logs its error once instead of
// on every draw. Setting the font from code clears both results and allows another try.
Font* Text::ResolveFont() {
  if (fontLoaded_ || fontFailed_) return fontLoaded_;
  UiModule* ui = sceneObject().engine().GetModule<UiModule>();
  if (!ui) {
    fontFailed_ = true;
    Log::Error("Text '" + name() + "' is drawn without a UI module to load its font");
    return nullptr;
  }
  const std::string& file = font_.empty() ? ui->defaultFont() : font_;
  if (file.empty()) {
    fontFailed_ = true;
    Log::Error("Text '" + name() + "' has no font and no default font is set");
    return nullptr;
  }
  std::string error;
  fontLoaded_ = ui->fonts().Load(file, error);
  if (!fontLoaded_) {
    fontFailed_ = true;
    Log::Error("Text '" + name() + "': " + error);
  }
  return fontLoaded_;
}

void Text::Populate(const UiDrawContext& ctx) {
  // The fontSize setter accepts any number, so zero and negative sizes are stopped here, before
  // they reach the layout arithmetic.
  if (text_.empty() || fontSize_ <= 0.0f) return;
  const Color c{color_.r, color_.g, color_.b, color_.a * ctx.alpha};
  if (c.a <= 0.0f) return;
  Font* font = ResolveFont();
  if (!font) return;
  // Glyphs are rasterised at their size on screen: 36 units at a canvas scale of 1.5 gives 54
  // pixels, while 200 units at scale 2 is held to 256 and stretched by the quads.
  const int px = std::clamp(static_cast<int>(std::lround(fontSize_ * ctx.canvasScale)), 1, kMaximumPixelSize);
  const Vec2 mn = ctx.layout.localMin, sz = ctx.layout.localSize;
  // Colour and alpha are left out of the key because they only touch the vertices below. An input
  // that moves or reshapes glyphs must be added both here and in LayoutKey, or labels keep a stale
  // layout.
  const bool same = laidOut_ && layoutKey_.pixelSize == px && layoutKey_.localMin == mn && layoutKey_.localSize == sz &&
                    layoutKey_.h == horizontalAlignment_ && layoutKey_.v == verticalAlignment_ &&
                    layoutKey_.wrap == wrap_ && layoutKey_.fontSize == fontSize_ &&
                    layoutKey_.lineSpacing == lineSpacing_ && layoutKey_.font == font && layoutKey_.text == text_;
  if (!same) Relayout(*font, px, mn, sz);

  const TextureData& atlas = font->atlas();
  const float iw = 1.0f / static_cast<float>(atlas.width), ih = 1.0f / static_cast<float>(atlas.height);
  for (const GlyphQuad& q : quads_) {
    const Vec2 bl = ctx.layout.ToScreen({q.x0, q.y0}), tr = ctx.layout.ToScreen({q.x1, q.y1});
    const float u0 = static_cast<float>(q.ax) * iw, u1 = static_cast<float>(q.ax + q.aw) * iw;
    // The glyph's top row has the smaller v in the atlas, while local y grows upwards, so the top
    // corners take vTop.
    const float vTop = static_cast<float>(q.ay) * ih, vBottom = static_cast<float>(q.ay + q.ah) * ih;
    ctx.list.AddQuad(MakeVertex(bl.x, bl.y, u0, vBottom, c), MakeVertex(tr.x, bl.y, u1, vBottom, c),
                     MakeVertex(tr.x, tr.y, u1, vTop, c), MakeVertex(bl.x, tr.y, u0, vTop, c), &atlas);
  }
}

// Encodes the line's code points back to UTF-8, reversing DecodeUtf8: 0xE9 becomes C3 A9. An index
// past the end gives an empty string, and malformed input comes back as the replacement character.
std::string Text::line(size_t i) const {
  std::string out;
  if (i >= lines_.size()) return out;
  for (std::uint32_t k = lines_[i].begin; k < lines_[i].end; ++k) {
    const std::uint32_t c = codepoints_[k];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void Text::Relayout(Font& font, int px, Vec2 mn, Vec2 sz) {
  layoutKey_ =
      LayoutKey{text_, px, mn, sz, horizontalAlignment_, verticalAlignment_, wrap_, fontSize_, lineSpacing_, &font};
  laidOut_ = true;
  DecodeUtf8(text_, codepoints_);
  lines_.clear();
  quads_.clear();

  // Turns font measurements in pixels into local units: 36 units rasterised at 54 pixels gives 2/3
  // of a unit per pixel.
  const float q = fontSize_ / static_cast<float>(px);  // local units per raster pixel
  const auto& cps = codepoints_;
  const auto n = static_cast<std::uint32_t>(cps.size());
  // Greedy word wrap: break at the last space that fits, or inside a word that is
  // wider than the whole line on its own.
  for (std::uint32_t i = 0; i <= n;) {
    // The loop also runs with i equal to n, so "a\n" yields a second, empty line, and lines_ is
    // never empty when its size less one is taken below.
    const std::uint32_t start = i;
    float pen = 0;
    std::int64_t lastSpace = -1;
    const Font::Glyph* prev = nullptr;
    std::uint32_t j = i;
    bool broke = false;
    while (j < n && cps[j] != '\n') {
      const Font::Glyph& g = font.GetGlyph(cps[j], px);
      const float kern = prev ? font.Kerning(*prev, g, px) : 0.0f;
      const float right = pen + (kern + g.bearingX + static_cast<float>(g.width)) * q;
      // The j > start test puts at least one character on every line, so a rect narrower than a
      // glyph cannot loop forever. Spaces may hang over the edge, and the small tolerance absorbs
      // rounding.
      if (wrap_ && j > start && cps[j] != ' ' && right > sz.x + 1e-3f) {
        // In "go home", overflowing at the 'm' gives line {0, 2} and restarts at 3, dropping the
        // space. A space at the very start of the line does not count, as breaking there would
        // leave an empty line.
        if (lastSpace > static_cast<std::int64_t>(start)) {
          lines_.push_back({start, static_cast<std::uint32_t>(lastSpace)});
          i = static_cast<std::uint32_t>(lastSpace) + 1;
        } else {
          lines_.push_back({start, j});
          i = j;
        }
        broke = true;
        break;
      }
      if (cps[j] == ' ') lastSpace = j;
      pen += (g.advance + kern) * q;
      // Kept across later GetGlyph calls, so the font must not move glyphs it has already
      // returned.
      prev = &g;
      ++j;
    }
    if (broke) continue;
    lines_.push_back({start, j});
    if (j >= n) break;
    i = j + 1;
  }

  const Font::Metrics m = font.GetMetrics(px);
  const float lineHeight = m.lineHeight * lineSpacing_ * q;
  const float ascender = m.ascender * q, descender = m.descender * q;
  const float blockHeight = static_cast<float>(lines_.size() - 1) * lineHeight + (ascender - descender);
  float top = mn.y + sz.y;
  // With a rect 200 high from 0 and a block of 130, top is 165, leaving 35 units above and below.
  if (verticalAlignment_ == VerticalAlignment::Middle) top = mn.y + (sz.y + blockHeight) * 0.5f;
  if (verticalAlignment_ == VerticalAlignment::Bottom) top = mn.y + blockHeight;

  float baseline = top - ascender;
  for (const Line& line : lines_) {
    std::uint32_t end = line.end;
    while (end > line.begin && cps[end - 1] == ' ') --end;  // trailing spaces take no room
    // The width has to be known before the first glyph can be placed for centred or right-aligned
    // text.
    float width = 0;
    const Font::Glyph* prev = nullptr;
    for (std::uint32_t k = line.begin; k < end; ++k) {
      const Font::Glyph& g = font.GetGlyph(cps[k], px);
      width += (g.advance + (prev ? font.Kerning(*prev, g, px) : 0.0f)) * q;
      prev = &g;
    }
    float x = mn.x;
    if (horizontalAlignment_ == HorizontalAlignment::Center) x = mn.x + (sz.x - width) * 0.5f;
    if (horizontalAlignment_ == HorizontalAlignment::Right) x = mn.x + sz.x - width;
    prev = nullptr;
    for (std::uint32_t k = line.begin; k < end; ++k) {
      const Font::Glyph& g = font.GetGlyph(cps[k], px);
      x += (prev ? font.Kerning(*prev, g, px) : 0.0f) * q;
      // Glyphs without pixels, such as a space, get no quad but still move the pen.
      if (g.width > 0 && g.height > 0) {
        const float x0 = x + g.bearingX * q, y1 = baseline + g.bearingY * q;
        quads_.push_back({x0, y1 - static_cast<float>(g.height) * q, x0 + static_cast<float>(g.width) * q, y1, g.x, g.y,
                          g.width, g.height});
      }
      x += g.advance * q;
      prev = &g;
    }
    baseline -= lineHeight;
  }
}

}  // namespace engine
