// The screenshot key: where the folder goes, what the file is called, and that only P
// takes a picture, through the real input module and the headless renderer.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Device.h"
#include "engine/render/RenderModule.h"
#include "game/devtools/ScreenshotTaker.h"
#include "tests/support/TestWorld.h"

// Tests the screenshot component in two layers. The path tests call its static helpers directly
// with fixed names and times. The fixture tests boot a real engine whose data folder lies in a
// temporary directory, so the screenshot folder appears beside it and can be inspected and
// removed. Key presses go through the input module one frame at a time, and a capture is
// recognised by the line the renderer logs, not by a picture on disk.
void RegisterDevtoolsComponents(engine::ComponentRegistry& registry);

namespace {

namespace fs = std::filesystem;

// A fixed moment for the taker's clock, so the file name can be predicted. tm_year counts from
// 1900 and tm_mon from zero, which makes 11 December.
std::tm December18th() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 18;
  t.tm_hour = 8;
  t.tm_min = 30;
  t.tm_sec = 5;
  return t;
}

// The last part of the data folder is replaced by the folder name, and an empty name falls back to
// "Screenshots". The cases with a single part check that no doubled or stray slash appears when
// the parent is the root or is empty.
TEST(ScreenshotTakerPathsTest, TheFolderSitsBesideTheDataFolderUnderItsName) {
  struct Case {
    const char* name;
    const char* dataFolder;
    const char* folder;
  };
  const Case cases[] = {
      {"", "/a/b/data", "/a/b/Screenshots"},
      {"", "/data", "/Screenshots"},
      {"", "data", "Screenshots"},  // a relative data folder: beside it, wherever that is
      {"Shots", "/a/b/data", "/a/b/Shots"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenshotTaker::FolderPath(c.name, c.dataFolder), c.folder) << c.name << " + " << c.dataFolder;
  }
}

// NameProblem returns an empty string for a usable name and some text for a refused one. "..shots"
// is allowed because only the exact names "." and ".." are special, while either kind of slash is
// refused anywhere in the name.
TEST(ScreenshotTakerPathsTest, OnlyAPlainNameCanNameTheFolder) {
  for (const char* name : {"", "Shots", "dev shots", "..shots"})
    EXPECT_EQ(ScreenshotTaker::NameProblem(name), "") << name;
  // The explicit length of 3 keeps the zero byte inside the string; built from the literal alone
  // it would end at "a" and be a valid name.
  for (const std::string& name :
       std::vector<std::string>{"/nonexistent/dir/x.png", "a/b", "..", ".", "a\\b", std::string("a\0b", 3)}) {
    EXPECT_NE(ScreenshotTaker::NameProblem(name), "") << name;
  }
}

// The classic locale fixes the month abbreviation, so the expected text does not depend on the
// machine's language settings.
TEST(ScreenshotTakerPathsTest, TheFileIsNamedAfterTheLocalDateAndTime) {
  EXPECT_EQ(ScreenshotTaker::FileName("/a/b/Screenshots", December18th(), std::locale::classic()),
            "/a/b/Screenshots/18-Dec-2026-08_30_05.png");
  // tm_mon stays zero for January, and the one-digit day and the zero minutes and seconds show
  // that each is padded to two digits.
  std::tm newYear{};
  newYear.tm_year = 2027 - 1900;
  newYear.tm_mday = 1;
  newYear.tm_hour = 23;
  EXPECT_EQ(ScreenshotTaker::FileName("s", newYear, std::locale::classic()), "s/01-Jan-2027-23_00_00.png");
}

// Each test gets its own world and both scenes, but nothing is booted until the test asks. A test
// can therefore register "Menu" again with other content, or prepare the disk, before the taker
// wakes.
class ScreenshotTakerTest : public ::testing::Test {
 protected:
  ScreenshotTakerTest() {
    RegisterDevtoolsComponents(world.registry());
    // The engine owns the module; the fixture keeps a plain pointer only to push key events into
    // it.
    input = &world.engine().AddModule(std::make_unique<engine::InputModule>());
    world.engine().AddModule(std::make_unique<engine::RenderModule>());
    world.engine().AddModule(std::make_unique<engine::Device>((root / "a" / "b" / "data").string()));
    world.Scene("Menu",
                R"({"objects": [{"name": "Tools", "components": [{"type": "ScreenshotTaker", "supersize": 2}]}]})");
    world.Scene("Level", R"({"objects": [{"name": "Ground"}]})");
  }
  ~ScreenshotTakerTest() override {
    // The error_code overload reports failure without throwing, which matters in a destructor, and
    // a root that was never created does not count as an error.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  ScreenshotTaker& Boot() {
    world.engine().Boot("Menu");
    ScreenshotTaker& taker = *world.engine().FindObject("Tools")->GetComponent<ScreenshotTaker>();
    // The clock is replaced after the boot, which is early enough because the time is needed only
    // when a picture is named, not when the folder is made.
    taker.clock(&December18th);
    return taker;
  }
  // The key goes down in one frame and up in the next.
  void Press(const char* key) {
    engine::InputEvent down;
    down.kind = engine::InputEventKind::KeyDown;
    down.key = engine::KeyNames::Find(key);
    input->Push(down);
    world.Step();
    // The release is a copy of the press, so both events carry the same key. The step between them
    // lets one whole frame see the key held down.
    engine::InputEvent up = down;
    up.kind = engine::InputEventKind::KeyUp;
    input->Push(up);
    world.Step();
  }

  // The process id keeps test processes running at the same time out of each other's folders. The
  // member is initialised before the constructor body, which builds the data folder path from it.
  const fs::path root = fs::temp_directory_path() / ("titans-shots-" + std::to_string(::getpid()));
  testing_support::TestWorld world;
  engine::InputModule* input = nullptr;
};

TEST_F(ScreenshotTakerTest, CreatesTheFolderAndAsksForTheTimeNamedCaptureOnP) {
  ScreenshotTaker& taker = Boot();
  const fs::path folder = root / "a" / "b" / "Screenshots";
  EXPECT_EQ(taker.path(), folder.string());
  EXPECT_TRUE(fs::is_directory(folder));

  // Capturing starts after the boot, so the counts below cover the key press alone.
  engine::LogCapture log;
  Press("p");
  // Press runs two frames, one with the key down and one with it released, so a count of one also
  // shows that the release takes no picture.
  EXPECT_EQ(log.Count("screenshot"), 1);
  // The headless renderer names the file it was asked for in its own line.
  const std::string file = (folder / "18-Dec-2026-08_30_05.png").string();
  int asked = 0;
  // The leading space and the match at the end of the line require the whole path, so a longer
  // path that merely ends in the same file name does not count.
  for (const auto& line : log.lines()) asked += line.text.ends_with(" " + file) ? 1 : 0;
  EXPECT_EQ(asked, 1) << "one capture of the dated file";
}

TEST_F(ScreenshotTakerTest, OtherKeysDoNothing) {
  Boot();
  engine::LogCapture log;
  for (const char* key : {"o", "space", "left shift", "f1"}) Press(key);
  world.Step(3);
  // This is stricter than looking for "screenshot": a log line of any kind during these frames
  // fails the test.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScreenshotTakerTest, LeavesAnExistingFolderAsItIs) {
  const fs::path folder = root / "a" / "b" / "Screenshots";
  fs::create_directories(folder);
  std::ofstream(folder / "earlier.png") << "picture";
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24);
  // The date is set back after the file is written, since adding an entry updates a folder's own
  // time. A day's difference makes any later change to the folder's entries show up in the
  // comparison.
  fs::last_write_time(folder, stamp);
  Boot();
  EXPECT_EQ(fs::last_write_time(folder), stamp);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
  std::ifstream kept(folder / "earlier.png");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "picture");
}

// Level contains no taker, so finding one at the same address after a Single load means that the
// original object outlived its scene.
TEST_F(ScreenshotTakerTest, KeepsWorkingAcrossSceneLoads) {
  ScreenshotTaker& taker = Boot();
  world.engine().LoadScene("Level", engine::LoadSceneMode::Single);
  world.Step(2);
  ASSERT_EQ(world.engine().FindFirstObjectOfType<ScreenshotTaker>(), &taker);
  engine::LogCapture log;
  Press("p");
  EXPECT_EQ(log.Count("screenshot"), 1);
}

// The refusal has to stop the boot with an error that names the field, and it must come before any
// folder is made, which the last check confirms.
TEST_F(ScreenshotTakerTest, ContentCannotPointTheFolderElsewhere) {
  // Once, content naming a path here made the game create folders under it.
  world.Scene("Menu", R"({"objects": [{"name": "Tools", "components": [
      {"type": "ScreenshotTaker", "path": "/nonexistent/dir/x.png"}]}]})");
  try {
    world.engine().Boot("Menu");
    FAIL() << "the scene loaded";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("field 'path'"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists("/nonexistent"));
}

// The content field "path" holds a plain folder name, not a path; it takes the place of the
// default name beside the data folder.
TEST_F(ScreenshotTakerTest, ContentNamesTheFolderBesideTheDataFolder) {
  world.Scene("Menu",
              R"({"objects": [{"name": "Tools", "components": [{"type": "ScreenshotTaker", "path": "Shots"}]}]})");
  EXPECT_EQ(Boot().path(), (root / "a" / "b" / "Shots").string());
  EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "Shots"));
}

}  // namespace
