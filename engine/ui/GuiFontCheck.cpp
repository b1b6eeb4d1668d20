/*
 * Reads a font file into memory and hands the bytes back only after FreeType has opened them and
 * rendered the requested range. The tests run from cheap to costly, file size before reading and
 * reading before FreeType, and the first failure sets the reason.
 */
#include "engine/ui/GuiFontCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// A bundled font is a few hundred kilobytes; anything past this is not a font.
constexpr std::uintmax_t kMaxFontBytes = 32u << 20;

// Returns an empty string when the font passes. Each test relies on the ones before it, so the
// first failure ends the chain.
std::string Check(const std::vector<unsigned char>& bytes, float pixelSize, unsigned first, unsigned last) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return "FreeType did not start";
  FT_Face face = nullptr;
  std::string why;
  if (const FT_Error e = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face); e != 0) {
    why = "FreeType cannot open it (error " + std::to_string(e) + ")";
  } else if (!FT_IS_SCALABLE(face)) {
    why = "it is not a scalable font";
  } else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    why = "it has no Unicode character map";
  } else if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize < 1 ? 1 : pixelSize)) != 0) {
    why = "it cannot be sized to " + std::to_string(pixelSize) + " pixels";
  } else {
    for (unsigned cp = first; cp <= last && why.empty(); ++cp) {
      const FT_UInt glyph = FT_Get_Char_Index(face, cp);
      // A codepoint the font lacks maps to glyph 0 and is passed over; only a glyph that exists
      // and fails to render rejects the font.
      if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) {
        why = "the glyph of U+" + std::to_string(cp) + " does not render";
      }
    }
  }
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return why;
}

}  // namespace

std::vector<unsigned char> ReadCheckedGuiFont(const std::string& file, float pixelSize, unsigned firstCodepoint,
                                              unsigned lastCodepoint, std::string& why) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = "it cannot be read";
    return {};
  }
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size == 0 || size > kMaxFontBytes) {
    why = size == 0 ? "it is empty" : "it is too large to be a font";
    return {};
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  // Fails on a short read too, as when the file shrank after its size was taken.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    why = "it cannot be read";
    return {};
  }
  why = Check(bytes, pixelSize, firstCodepoint, lastCodepoint);
  if (!why.empty()) bytes.clear();
  return bytes;
}

}  // namespace engine
