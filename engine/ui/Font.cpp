/*
 * Loads fonts through FreeType and rasterises their glyphs on demand into an RGBA atlas in memory.
 * GetGlyph looks in its cache first; on a miss it sets the face's size, renders the glyph, takes
 * room with Reserve and copies the coverage into the alpha channel. These calls change the face's
 * size, the shelf position and the atlas without a lock, so calls on one font must not overlap.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kInitialAtlasHeight = 256;
constexpr int kMaximumAtlasHeight = 4096;
constexpr int kGlyphPadding = 1;  // keeps bilinear filtering from bleeding neighbours in
}  // namespace

struct Font::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

struct FontLibrary::FreeType {
  FT_Library library = nullptr;
  FreeType() { FT_Init_FreeType(&library); }
  ~FreeType() {
    if (library) FT_Done_FreeType(library);
  }
};

FontLibrary::FontLibrary() : freetype_(std::make_unique<FreeType>()) {}

FontLibrary::~FontLibrary() = default;

// Fonts are cached by the path exactly as passed, so two spellings of one path load twice. A
// failed load is not remembered and is tried again on the next call.
Font* FontLibrary::Load(const std::string& file, std::string& error) {
  if (auto it = fonts_.find(file); it != fonts_.end()) return it->second.get();
  if (!freetype_->library) {
    error = "FreeType did not start";
    return nullptr;
  }
  auto face = std::make_unique<Font::Face>();
  if (const FT_Error e = FT_New_Face(freetype_->library, file.c_str(), 0, &face->face); e != 0) {
    // Leaves ~Face nothing to release after a failed open.
    face->face = nullptr;
    error = "FreeType cannot open '" + file + "' (error " + std::to_string(e) + ")";
    return nullptr;
  }
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  // Font's constructor is private; this class reaches it as a friend, which make_unique could not.
  std::unique_ptr<Font> font(new Font(file, std::move(face)));
  Font* raw = font.get();
  fonts_.emplace(file, std::move(font));
  return raw;
}

Font::Font(std::string file, std::unique_ptr<Face> face) : file_(std::move(file)), face_(std::move(face)) {
  atlas_.width = kAtlasWidth;
  atlas_.height = kInitialAtlasHeight;
  // White everywhere; only alpha carries the glyphs, so vertex colours tint them.
  atlas_.rgba.assign(static_cast<size_t>(kAtlasWidth) * kInitialAtlasHeight * 4, 0);
  for (size_t i = 0; i < atlas_.rgba.size(); i += 4) atlas_.rgba[i] = atlas_.rgba[i + 1] = atlas_.rgba[i + 2] = 255;
}

Font::~Font() = default;

// A face holds one size at a time, so code that reads metrics, loads a glyph or asks for kerning
// must come through here first.
void Font::SelectSize(int pixelSize) {
  if (currentSize_ == pixelSize) return;
  FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize));
  currentSize_ = pixelSize;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
  if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
  SelectSize(pixelSize);
  // FreeType gives these in 1/64 pixel: 1184 becomes 18.5.
  const FT_Size_Metrics& m = face_->face->size->metrics;
  Metrics out{static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
              static_cast<float>(m.height) / 64.0f};
  metrics_.emplace(pixelSize, out);
  return out;
}

bool Font::Reserve(int w, int h, int& outX, int& outY) {
  const int pw = w + kGlyphPadding, ph = h + kGlyphPadding;
  if (pw > atlas_.width) return false;
  // Glyphs fill a shelf left to right. At shelfX_ 1010 a 20-pixel glyph needs 21, passes 1024 and
  // starts a new shelf below the tallest glyph of this one.
  if (shelfX_ + pw > atlas_.width) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  while (shelfY_ + ph > atlas_.height) {
    if (atlas_.height >= kMaximumAtlasHeight) return false;
    // Grow downwards: rows keep their addresses in pixels, only v coordinates change.
    const size_t oldSize = atlas_.rgba.size();
    atlas_.height *= 2;
    atlas_.rgba.resize(static_cast<size_t>(atlas_.width) * atlas_.height * 4, 0);
    for (size_t i = oldSize; i < atlas_.rgba.size(); i += 4) {
      atlas_.rgba[i] = atlas_.rgba[i + 1] = atlas_.rgba[i + 2] = 255;
    }
    // A glyph at row 128 moves from v 0.5 to 0.25 when the height goes from 256 to 512.
    ++generation_;
  }
  outX = shelfX_;
  outY = shelfY_;
  shelfX_ += pw;
  shelfHeight_ = std::max(shelfHeight_, ph);
  return true;
}

const Font::Glyph& Font::GetGlyph(std::uint32_t codepoint, int pixelSize) {
  // Size 32 and U+0041 give 0x2000000041, so one map serves all sizes.
  const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  SelectSize(pixelSize);
  Glyph g;
  g.glyphIndex = FT_Get_Char_Index(face_->face, codepoint);
  if (FT_Load_Glyph(face_->face, g.glyphIndex, FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = face_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearingX = static_cast<float>(slot->bitmap_left);
    g.bearingY = static_cast<float>(slot->bitmap_top);
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // A space has no bitmap: it takes no atlas room and keeps its advance.
    if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && Reserve(w, h, g.x, g.y)) {
      g.width = w;
      g.height = h;
      for (int row = 0; row < h; ++row) {
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
        std::uint8_t* dst = atlas_.rgba.data() + (static_cast<size_t>(g.y + row) * atlas_.width + g.x) * 4;
        for (int col = 0; col < w; ++col) dst[col * 4 + 3] = src[col];
      }
      ++atlas_.version;
    } else if (w > 0 && h > 0) {
      Log::Warning("Font atlas of " + file_ + " is full; a glyph is left out");
    }
  }
  // Failures are cached too, with zero width and height, so they are not retried on later calls.
  // The returned reference stays valid as the map grows, because unordered_map does not move its
  // elements.
  return glyphs_.emplace(key, g).first->second;
}

float Font::Kerning(const Glyph& left, const Glyph& right, int pixelSize) {
  if (!FT_HAS_KERNING(face_->face) || left.glyphIndex == 0 || right.glyphIndex == 0) return 0;
  SelectSize(pixelSize);
  FT_Vector k{};
  if (FT_Get_Kerning(face_->face, left.glyphIndex, right.glyphIndex, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return static_cast<float>(k.x) / 64.0f;
}

}  // namespace engine
