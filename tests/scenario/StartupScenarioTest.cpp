// The start-up flow of the real executable, headless, as a tester would drive it.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "tests/scenario/RunTitans.h"
#include "tests/support/LoaderReport.h"

namespace {

using scenario::RunResult;
using scenario::TitansRun;

// Starts the real executable under different conditions and judges it by exit status, output,
// trace and the files it leaves. The cases cover a new and a returning player, a direct start in
// the level, damaged preferences, faulty or changed content, the libraries loaded and bad
// arguments. Each TitansRun owns a fresh folder, so runs made through the same object share
// preferences and content stamps, while separate objects start clean. Where a test makes several
// runs on one object, their order matters, as the first prepares what the next one finds.
TEST(StartupScenario, NewPlayerSeesTheFirstRunMenuAfterOnePointFiveSeconds) {
  TitansRun run;
  // Probing every 1.9 s in a 2 s run puts the last probe after the scene change at 1.5 s, so
  // LastProbe shows the state of the scene that was switched to.
  const RunResult r = run.Run("--headless --seconds 2 --probe-every 1.9");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(r.Logged("USER LOADED: Currency: 500 Playtime: 0 Level: 1"));
  const auto loads = r.Events("scene_loaded");
  ASSERT_EQ(loads.size(), 2u) << r.output;
  EXPECT_EQ(loads[0]["scene"], "LoaderScene");
  EXPECT_EQ(loads[1]["scene"], "MainMenuScene");
  EXPECT_EQ(loads[1]["mode"], "single");
  EXPECT_NEAR(loads[1]["time"].get<double>(), 1.5, 1e-3);
  EXPECT_EQ(r.LastProbe()["GameMain"]["currentLevel"], 1);
  EXPECT_FALSE(r.Events("analytics").empty()) << "the SDK stand-ins report to the trace";
}

TEST(StartupScenario, SavedLevelFiveStartsThatLevelPaused) {
  TitansRun run;
  // A separate process writes the preference, so the later game run can know of level 5 only
  // through the data folder.
  ASSERT_EQ(run.Run("prefs set user_level 5", false).status, 0);
  const RunResult typed = run.Run("prefs list", false);
  // The tabs separate name, type and value: the 5 typed on the command line has to be stored as an
  // int, not as text.
  EXPECT_NE(typed.output.find("user_level\tint\t5"), std::string::npos) << typed.output;

  const RunResult r = run.Run("--headless --seconds 2 --probe-every 1.9");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto loads = r.Events("scene_loaded");
  ASSERT_EQ(loads.size(), 3u) << r.output;
  EXPECT_EQ(loads[1]["scene"], "LevelScene");
  EXPECT_EQ(loads[1]["mode"], "single");
  EXPECT_EQ(loads[2]["scene"], "UILevelScene");
  EXPECT_EQ(loads[2]["mode"], "additive");
  const auto state = r.LastProbe();
  EXPECT_EQ(state["GameMain"]["currentLevel"], 5);
  EXPECT_EQ(state["GameMain"]["startPausedLevel"], true);
  EXPECT_EQ(state["GameMain"]["lastScene"], "LoaderScene");
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces. Two plain strings in braces make a JSON array, so the order of the scenes is compared
  // too.
  EXPECT_EQ(state["loadedScenes"], (nlohmann::json{"LevelScene", "UILevelScene"}));
  EXPECT_EQ(state["Game"]["state"], "Idle") << "behind the start screen";
  EXPECT_EQ(state["PlayerController"]["run"], false) << "the player is held still";
  EXPECT_EQ(state["PlayerController"]["inputActive"], false);
}

TEST(StartupScenario, StartingInTheLevelSceneMakesTheRootAndAddsTheUiAtOnce) {
  TitansRun run;
  const RunResult r = run.Run("--headless --frames 5 --scene LevelScene --probe-every 0.05");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto loads = r.Events("scene_loaded");
  ASSERT_EQ(loads.size(), 2u) << r.output;
  EXPECT_EQ(loads[1]["scene"], "UILevelScene");
  EXPECT_LT(loads[1]["time"].get<double>(), 0.1) << "no 1.5 s wait";
  const auto state = r.LastProbe();
  EXPECT_EQ(state["GameMain"]["startPausedLevel"], false);
  EXPECT_EQ(state["Game"]["state"], "Play") << "the level starts by itself";
  EXPECT_EQ(state["PlayerController"]["run"], true) << "and releases the player";
  EXPECT_EQ(state["PlayerController"]["inputActive"], true);
  EXPECT_EQ(state["Game"]["titansKilled"], 0);
  EXPECT_EQ(state["ProtectObjective"]["health"], state["ProtectObjective"]["maxHealth"]);
  // Without this, the equality above would also hold for a tower with 0 of 0 health.
  EXPECT_GT(state["ProtectObjective"]["maxHealth"], 0) << "the tower stands on its parts";
}

TEST(StartupScenario, CorruptPreferencesAreKeptAsideAndTheGameStartsWithDefaults) {
  TitansRun run;
  const std::string garbage = "this is not a database, but it is the player's file\n";
  // The constructor of TitansRun has already made the data folder, so the damaged file is in place
  // before the game first opens its preferences.
  std::ofstream(run.data() / "preferences.db") << garbage;
  const RunResult r = run.Run("--headless --seconds 0.5");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(r.Logged("USER LOADED: Currency: 500 Playtime: 0 Level: 1"));

  // Counts the log lines that name the file: the player's loss is to be told once, as an error,
  // with both the original path and the name it was kept under.
  int mentions = 0;
  for (const auto& e : r.Events("log")) {
    const std::string text = e["text"];
    if (text.find("preferences.db") != std::string::npos) {
      ++mentions;
      EXPECT_EQ(e["level"], "error");
      EXPECT_NE(text.find((run.data() / "preferences.db").string()), std::string::npos) << text;
      EXPECT_NE(text.find("preferences.db.unreadable-"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(mentions, 1);
  bool kept = false;
  for (const auto& f : std::filesystem::directory_iterator(run.data())) {
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test;
    // what follows the prefix is left open.
    if (f.path().filename().string().rfind("preferences.db.unreadable-", 0) == 0) {
      std::ifstream in(f.path());
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      kept = bytes == garbage;
    }
  }
  EXPECT_TRUE(kept) << "the unreadable file's bytes are kept in the data folder";
}

TEST(StartupScenario, AMisspeltContentFieldStopsTheGameWithItsLocation) {
  TitansRun run;
  const std::filesystem::path content = run.dir() / "content";
  // The edit is made in a copy inside the run's folder, so the source tree stays as it is and the
  // copy goes away with the run.
  std::filesystem::copy(TITANS_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
  // The bad field sits in a child object, so the error has to give the whole path,
  // 'Global/GameMain', and not just the template's name.
  std::ofstream(content / "templates" / "Global.json") << R"({
    "name": "Global", "components": [{"type": "Global"}],
    "children": [{"name": "GameMain", "components": [{"type": "GameMain", "PlaysWithoutAdz": 2}]}]})";
  const RunResult r = run.Run("--headless --seconds 1 --content '" + content.string() + "'");
  EXPECT_NE(r.status, 0);
  const std::string expected =
      (content / "templates" / "Global.json").string() +
      ": object 'Global/GameMain', component 'GameMain', field 'PlaysWithoutAdz': unknown field";
  EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
  EXPECT_TRUE(r.Events("scene_loaded").empty()) << "it never starts half-loaded";
}

TEST(StartupScenario, AHeadlessRunLoadsNoWindowingOrSoundLibraries) {
  TitansRun run;
  const testing_support::LoaderReport loader(run.dir());
  // The wrapper goes before the command, so env hands the loader's settings to the game process
  // itself.
  ASSERT_EQ(run.Run("--headless --frames 2", false, "env " + loader.Environment() + " ").status, 0);
  const std::set<std::string> libraries = loader.Libraries();
  // An empty set would let the loop below pass without checking a single name.
  ASSERT_FALSE(libraries.empty()) << "the loader's report was read";
  // Anchored at the start but open at the end, so versioned and related names are caught as well:
  // "libxcb-shm.so.0" matches through "libxcb".
  const std::regex platform("^lib(SDL2|asound|pulse|X11|xcb|wayland|xkbcommon|decor|GL|EGL|gbm|drm)");
  for (const std::string& name : libraries) EXPECT_FALSE(std::regex_search(name, platform)) << name;
}

// A run skips the whole check of the content when its data folder holds the stamp
// of an earlier pass over the same content; every kind of change must void it.
TEST(StartupScenario, ContentChangedSinceItLastPassedIsCheckedAgain) {
  namespace fs = std::filesystem;
  struct Edit {
    const char* what;
    std::function<void(const fs::path&)> apply;
    const char* error;
  };
  // Replaces the first occurrence and needs `from` to be in the file: otherwise find gives npos
  // and replace throws. The input is closed before the same file is opened again and truncated.
  auto replaceIn = [](const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    text.replace(text.find(from), from.size(), to);
    std::ofstream(file) << text;
  };
  // "rotationSpeed" and "rotationSpeex" are both 13 characters long, so the first two edits leave
  // the file's size as it was.
  const Edit edits[] = {
      {"one letter, the file's size kept",
       [&](const fs::path& c) { replaceIn(c / "templates/Coin.json", "rotationSpeed", "rotationSpeex"); },
       "field 'rotationSpeex': unknown field"},
      {"one letter, the file's size and modification time kept",
       [&](const fs::path& c) {
         const fs::path coin = c / "templates/Coin.json";
         // The time is read before the edit and put back after it. With size and time both
         // unchanged, the file's bytes are all that can give the edit away.
         const fs::file_time_type modified = fs::last_write_time(coin);
         replaceIn(coin, "rotationSpeed", "rotationSpeex");
         fs::last_write_time(coin, modified);
       },
       "field 'rotationSpeex': unknown field"},
      {"a file added",
       [](const fs::path& c) { std::ofstream(c / "templates/Extra.json") << R"({"name": "Extra", "colour": 1})"; },
       "Extra.json"},
      {"a file removed", [](const fs::path& c) { fs::remove(c / "templates/LandingDust.json"); }, "LandingDust"},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    // Each edit gets its own folder and content copy, so edits do not add up and every first run
    // has to earn its own stamp.
    TitansRun run;
    const fs::path content = run.dir() / "content";
    fs::copy(TITANS_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    const std::string args = "--headless --frames 1 --content '" + content.string() + "'";
    // The unedited copy must pass and leave its stamp first; without that, the second run would
    // check the content anyway and the test would show nothing about voiding a stamp.
    ASSERT_EQ(run.Run(args, false).status, 0);
    ASSERT_TRUE(fs::exists(run.data() / "content-checked")) << "the pass is stamped";
    edit.apply(content);
    const RunResult r = run.Run(args, false);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(edit.error), std::string::npos) << r.output;
  }
}

// Content whose times moved on while its bytes stayed (a checkout, a copy, a save
// without a change) passed as it is: the stamp is left as it was, not checked again.
TEST(StartupScenario, ContentTouchedButNotChangedIsNotCheckedAgain) {
  namespace fs = std::filesystem;
  TitansRun run;
  const fs::path content = run.dir() / "content";
  fs::copy(TITANS_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  const std::string args = "--headless --frames 1 --content '" + content.string() + "'";
  ASSERT_EQ(run.Run(args, false).status, 0);
  // Reads the file anew on each call, so the same lambda gives the stamp before and after the
  // second run.
  auto stamp = [&] {
    std::ifstream in(run.data() / "content-checked", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string passed = stamp();
  ASSERT_FALSE(passed.empty());
  const fs::path coin = content / "templates/Coin.json";
  // Five whole seconds, so that the new time differs even on a file system that stores times
  // coarsely.
  fs::last_write_time(coin, fs::last_write_time(coin) + std::chrono::seconds(5));
  ASSERT_EQ(run.Run(args, false).status, 0);
  // Equal bytes mean that the stamp was not rewritten with the new time. A plain EXPECT_TRUE keeps
  // a failure from printing both stamps in full.
  EXPECT_TRUE(stamp() == passed) << "the check ran again and stamped the new times";
}

TEST(StartupScenario, BadCommandLinesAreRefused) {
  TitansRun run;
  // A missing number, a word for a number, an unknown option and a time step of zero. Run appends
  // --data-dir after these, so a bare "--frames" is followed by another option and not by the end
  // of the command line.
  for (const char* args : {"--frames", "--seconds soon", "--bogus", "--fixed-dt 0"}) {
    SCOPED_TRACE(args);
    const RunResult r = run.Run(std::string("--headless ") + args, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("titans: "), std::string::npos) << r.output;
  }
  // The counterpart to the refusals: asking for help is a valid command line and ends with 0, not
  // 2.
  EXPECT_EQ(run.Run("--help", false).status, 0);
}

}  // namespace
