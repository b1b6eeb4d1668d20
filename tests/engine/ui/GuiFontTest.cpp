// The immediate-mode GUI's font: a broken file falls back to the built-in font
// with one warning, rather than crashing inside the GUI's font packer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/ImGuiBackend.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> BundledFont() {
  std::ifstream in(TITANS_SOURCE_DIR "/content/fonts/DejaVuSans-Bold.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offset of a table in a TrueType file's directory.
size_t TableOffset(const std::vector<char>& font, const std::string& tag) {
  auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(font[at])) << 8 |
                                     static_cast<unsigned char>(font[at + 1]); };
  for (unsigned i = 0; i < u16(4); ++i) {
    const size_t entry = 12 + 16 * i;
    if (std::string(&font[entry], 4) == tag) return (u16(entry + 8) << 16) | u16(entry + 10);
  }
  return 0;
}

TEST(GuiFontTest, ABrokenFontFallsBackToTheBuiltInFontWithAWarning) {
  const std::vector<char> good = BundledFont();
  ASSERT_GT(good.size(), 1000u);
  const size_t loca = TableOffset(good, "loca");
  const size_t head = TableOffset(good, "head");
  ASSERT_NE(loca, 0u);
  struct Case {
    const char* what;
    std::vector<char> bytes;
    bool refused = true;  // false: FreeType makes sense of it, and packs it without a crash
  };
  std::vector<Case> cases = {{"an empty file", {}}, {"not a font", std::vector<char>(4096, 'x')}};
  std::vector<char> offsets = good;  // glyph offsets far past the end of the file
  for (size_t i = 0; i < 400; ++i) offsets[loca + 4 + i] = static_cast<char>(0xff);
  cases.push_back({"glyph offsets past the end", offsets, false});
  std::vector<char> format = good;  // short offsets read as long ones
  format[head + 51] = static_cast<char>(format[head + 51] ^ 1);
  cases.push_back({"one changed byte in the header", format});
  cases.push_back({"cut short", std::vector<char>(good.begin(), good.begin() + static_cast<long>(good.size() / 3))});

  const fs::path file = fs::temp_directory_path() / ("titans-guifont-" + std::to_string(::getpid()) + ".ttf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(c.bytes.data(), static_cast<long>(c.bytes.size()));
    engine::LogCapture log;
    engine::ImGuiBackend gui(file.string(), 16, 1);
    EXPECT_GT(gui.fontTexture().width, 0) << "the built-in font is packed instead";
    if (!c.refused) {
      EXPECT_TRUE(log.lines().empty()) << "FreeType reads what it can of it";
      continue;
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("is not usable"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("using the built-in font"), std::string::npos);
  }
  fs::remove(file);

  engine::LogCapture log;
  engine::ImGuiBackend gui(TITANS_SOURCE_DIR "/content/fonts/DejaVuSans-Bold.ttf", 16, 1);
  EXPECT_TRUE(log.lines().empty()) << "the bundled font is fine";
  EXPECT_GT(gui.fontTexture().width, 0);
}

}  // namespace
