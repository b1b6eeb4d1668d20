#pragma once
// The immediate-mode GUI packs its font without checking the file, and a broken
// one crashes it or fails an assertion. The font is read and tried once through
// FreeType first: opened, and every glyph the GUI packs rendered.

#include <string>
#include <vector>

namespace engine {

// The bytes of `file` when FreeType can open it and render the glyphs from
// `firstCodepoint` to `lastCodepoint` at `pixelSize`; otherwise empty, with `why` saying what failed.
std::vector<unsigned char> ReadCheckedGuiFont(const std::string& file, float pixelSize, unsigned firstCodepoint,
                                              unsigned lastCodepoint, std::string& why);

}  // namespace engine
