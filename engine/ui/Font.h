#pragma once
// A TrueType face rasterised by FreeType into one glyph atlas shared by all the
// sizes the UI asks for. Glyphs are rendered the first time they are needed; the
// atlas grows downwards when full (its `generation` changes then, so cached text
// layouts know to recompute their texture coordinates).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/DrawList2D.h"

namespace engine {

class Font {
 public:
  struct Glyph {
    int x = 0, y = 0;           // top-left in the atlas, pixels
    int width = 0, height = 0;  // bitmap size, pixels
    float bearingX = 0;         // pen to the bitmap's left edge
    float bearingY = 0;         // baseline to the bitmap's top edge (up)
    float advance = 0;          // pen advance
    unsigned glyphIndex = 0;
  };
  struct Metrics {
    float ascender = 0;   // baseline to the top of the tallest glyphs (up)
    float descender = 0;  // baseline to the bottom (negative)
    float lineHeight = 0;
  };

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& file() const { return file_; }
  const Glyph& GetGlyph(std::uint32_t codepoint, int pixelSize);
  Metrics GetMetrics(int pixelSize);
  float Kerning(const Glyph& left, const Glyph& right, int pixelSize);

  const TextureData& atlas() const { return atlas_; }
  std::uint64_t generation() const { return generation_; }

 private:
  friend class FontLibrary;
  struct Face;
  Font(std::string file, std::unique_ptr<Face> face);
  void SelectSize(int pixelSize);
  bool Reserve(int w, int h, int& outX, int& outY);

  std::string file_;
  std::unique_ptr<Face> face_;
  int currentSize_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_map<int, Metrics> metrics_;
  TextureData atlas_;
  std::uint64_t generation_ = 1;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

// The fonts loaded so far, each once. The UI module owns it; its fonts live as long
// as the module (the renderer keeps their atlases by address).
class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font in `file`; null with `error` set when FreeType cannot read it.
  Font* Load(const std::string& file, std::string& error);

 private:
  struct FreeType;
  std::unique_ptr<FreeType> freetype_;  // declared first: it outlives the faces
  std::unordered_map<std::string, std::unique_ptr<Font>> fonts_;
};

}  // namespace engine
