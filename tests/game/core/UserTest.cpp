// The saved profile over the real preferences store.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "tests/game/core/GameCoreFixture.h"

namespace {

// Quarter-second frames keep the game clock exact, so the log lines can be
// matched whole.
constexpr float kExactFrame = 0.25f;

class UserTest : public ::testing::Test, public GameCoreFixture {};

TEST_F(UserTest, EmptyStoreGivesDefaultsAndTheExactLoadLine) {
  User& u = User::Load();
  EXPECT_EQ(u.currency, 500);
  EXPECT_EQ(u.level, 1);
  EXPECT_EQ(u.playTime, 0.0f);
  // Load by itself leaves the flag false even when the store is empty.
  EXPECT_FALSE(u.currentSessionFirstRun);
  EXPECT_TRUE(log.Contains("USER LOADED: Currency: 500 Playtime: 0 Level: 1"));
}

TEST_F(UserTest, SavesAddGameTimeOnlyAndWriteTypedEntries) {
  world.engine().CreateObject("clock");
  User& u = User::Load();
  world.RunFor(2.0f, kExactFrame);
  User::Save();
  EXPECT_EQ(u.playTime, 2.0f);
  world.RunFor(10.0f, kExactFrame);
  engine::Time::timeScale(0.0f);
  world.RunFor(5.0f, kExactFrame);  // a stopped game clock does not count
  engine::Time::timeScale(1.0f);
  u.level = 3;
  u.currency = 640;
  u.currentSessionFirstRun = true;
  User::Save();
  // Each save adds only the game time since the last one: 2 s, then 10 s, and nothing for the 5 s
  // at time scale zero.
  EXPECT_EQ(u.playTime, 12.0f);
  EXPECT_EQ(prefs.GetInt("user_level"), 3);
  EXPECT_EQ(prefs.GetInt("user_currency"), 640);
  EXPECT_EQ(prefs.GetFloat("user_playTime"), 12.0f);
  ASSERT_TRUE(prefs.Get("user_level").has_value());
  // The stored type is checked on the variant, because GetInt and GetFloat also read a number
  // saved as the other type.
  EXPECT_TRUE(std::holds_alternative<int>(*prefs.Get("user_level")));
  EXPECT_TRUE(std::holds_alternative<float>(*prefs.Get("user_playTime")));
  EXPECT_EQ(prefs.All().size(), 3u) << "the first-run flag is never saved";
  EXPECT_EQ(log.lines().back().text, "USER SAVED: Currency: 640 Playtime: 12 Level: 3");
}

TEST_F(UserTest, PlayTimesPrintInTheGeneralFormatWithEveryDigitTheyHold) {
  // Six significant digits would turn 12.000001 into 12 and 1234567 into 1.23457e+06. The last
  // cases show where the format changes to an exponent.
  const std::pair<float, const char*> cases[] = {
      {100000.0f, "100000"}, {12.000001f, "12.000001"}, {0.5f, "0.5"},       {1234567.0f, "1234567"},
      {1e7f, "1e+07"},       {0.0001f, "0.0001"},       {2.5e-5f, "2.5e-05"}};
  for (const auto& [seconds, text] : cases) {
    prefs.SetFloat("user_playTime", seconds);
    User::Load();
    EXPECT_EQ(log.lines().back().text, std::string("USER LOADED: Currency: 500 Playtime: ") + text + " Level: 1");
  }
}

TEST_F(UserTest, ASaveThatMeetsALockLogsOneErrorAndTheNextSaveStoresEverything) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("titans-user-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "preferences.db").string();
  {
    engine::Preferences store;
    // A short wait for the lock keeps the test quick, since the save below is bound to meet one.
    store.lockWait(std::chrono::milliseconds(50));
    store.Open(path);
    prefsModule->store(store);
    world.engine().CreateObject("clock");
    User& u = User::Load();
    u.currency = 700;
    world.RunFor(1.0f, kExactFrame);

    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // BEGIN IMMEDIATE takes SQLite's write lock at once without changing any data, so the store
    // cannot commit until the rollback.
    sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    log.Clear();
    EXPECT_NO_THROW(User::Save());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    // Finding the text at position 0 makes this a prefix check. The reason inside the parentheses
    // is left open.
    EXPECT_EQ(log.lines()[0].text.rfind("USER NOT SAVED: Currency: 700 Playtime: 1 Level: 1 (", 0), 0u)
        << log.lines()[0].text;
    EXPECT_FALSE(store.HasKey("user_currency"));
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    world.RunFor(1.0f, kExactFrame);
    User::Save();
    // The second that could not be stored is not lost: 1 s from the failed save and 1 s since then
    // make 2.
    EXPECT_EQ(log.lines().back().text, "USER SAVED: Currency: 700 Playtime: 2 Level: 1");
    // The local store ends with this block, so the module goes back to the fixture's store first
    // and is not left using a destroyed one.
    prefsModule->store(prefs);
  }
  engine::Preferences reopened;
  // A fresh store on the same path shows that the values reached the file and not only the first
  // store's memory.
  reopened.Open(path);
  EXPECT_EQ(reopened.GetInt("user_currency"), 700);
  EXPECT_EQ(reopened.GetFloat("user_playTime"), 2.0f);
  std::filesystem::remove_all(dir);
}

TEST_F(UserTest, LoadDropsUnsavedChangesAndSaveWithoutProfileLoadsFirst) {
  prefs.SetInt("user_currency", 42);
  User::user().currency = 9999;
  User::Load();
  EXPECT_EQ(User::user().currency, 42);
  User::Forget();
  world.engine().CreateObject("clock");
  // With the profile forgotten, Save must load 42 from the store first. Saving a default profile
  // instead would overwrite it with 500.
  User::Save();
  EXPECT_EQ(prefs.GetInt("user_currency"), 42);
}

TEST_F(UserTest, ANumberSavedAsTheOtherTypeIsStillRead) {
  prefs.SetFloat("user_level", 4.0f);
  prefs.SetInt("user_playTime", 30);
  User& u = User::Load();
  EXPECT_EQ(u.level, 4);
  EXPECT_EQ(u.playTime, 30.0f);
}

TEST_F(UserTest, ALevelNoIntCanHoldFallsBackToTheDefaultWithAWarning) {
  // An int ends at 2147483647, so 1e10 is too large and -3e9 below is too small. Each falls back
  // to its own default instead of being clamped.
  prefs.SetFloat("user_level", 1e10f);
  prefs.SetFloat("user_currency", -3e9f);
  User& u = User::Load();
  EXPECT_EQ(u.level, 1);
  EXPECT_EQ(u.currency, 500);
  EXPECT_TRUE(log.Contains("Preferences entry 'user_level' holds 1e+10, out of range for an int; using 1"));
  EXPECT_TRUE(log.Contains("USER LOADED: Currency: 500 Playtime: 0 Level: 1"));
}

}  // namespace
