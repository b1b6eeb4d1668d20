// The preferences store on a real SQLite file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  PreferencesTest() : dir(fs::temp_directory_path() / ("titans-prefs-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~PreferencesTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(PreferencesTest, TypedEntriesPersistAcrossOpens) {
  const std::string path = (dir / "p.db").string();
  {
    engine::Preferences p;
    EXPECT_FALSE(p.Open(path).has_value()) << "a missing file is an empty store";
    EXPECT_FALSE(p.HasKey("a"));
    p.SetInt("a", 5);
    p.SetFloat("b", 2.5f);
    p.SetString("c", "x'; DROP TABLE prefs; --");
    p.SetInt("a", 6);
    p.DeleteKey("nothing");
  }
  engine::Preferences p;
  p.Open(path);
  EXPECT_EQ(p.GetInt("a"), 6);
  EXPECT_EQ(p.GetFloat("b"), 2.5f);
  EXPECT_EQ(p.GetString("c"), "x'; DROP TABLE prefs; --");
  EXPECT_EQ(p.GetInt("missing", 42), 42);
  EXPECT_EQ(p.All().size(), 3u);
  p.DeleteKey("a");
  EXPECT_FALSE(p.HasKey("a"));
}

TEST_F(PreferencesTest, UnreadableFilesAreMovedAsideNeverDeleted) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string truncatedDb;
  {
    engine::Preferences p;
    p.Open((dir / "full.db").string());
    for (int i = 0; i < 200; ++i) p.SetString("k" + std::to_string(i), std::string(100, 'x'));
  }
  {
    std::ifstream in(dir / "full.db", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    truncatedDb = all.substr(0, all.size() / 2);
  }
  const Case cases[] = {{"garbage", "not sqlite at all"},
                        {"truncated", truncatedDb},
                        {"empty-header", std::string("SQLite format 3\0", 16) + std::string(84, '\x01')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / (std::string(c.name) + ".db");
    std::ofstream(path, std::ios::binary) << c.bytes;
    engine::LogCapture log;
    engine::Preferences p;
    const auto aside = p.Open(path.string());
    ASSERT_TRUE(aside.has_value());
    std::ifstream in(*aside, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), c.bytes);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find(path.string()), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(*aside), std::string::npos);
    EXPECT_TRUE(p.All().empty());
    p.SetInt("fresh", 1);  // the new store works
    EXPECT_EQ(p.GetInt("fresh"), 1);
  }
}

}  // namespace
