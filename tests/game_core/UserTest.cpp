// The saved profile over the real preferences store.

#include <gtest/gtest.h>

#include "tests/game_core/GameCoreFixture.h"

namespace {

// Drives User's static Load, Save and Forget, comparing the profile in memory with the entries in
// prefs and the logged lines. Values written straight into prefs stand for an earlier run.
class UserTest : public ::testing::Test, public GameCoreFixture {};

TEST_F(UserTest, EmptyStoreGivesDefaultsAndTheExactLoadLine) {
  User& u = User::Load();
  EXPECT_EQ(u.currency, 500);
  EXPECT_EQ(u.level, 1);
  EXPECT_EQ(u.playTime, 0.0f);
  EXPECT_FALSE(u.currentSessionFirstRun);
  EXPECT_TRUE(log.Contains("USER LOADED: Currency: 500 Playtime: 0 Level: 1"));
}

TEST_F(UserTest, SavesAddGameTimeOnlyAndWriteTypedEntries) {
  world.engine().CreateObject("clock");
  User& u = User::Load();
  world.RunFor(2.0f);
  User::Save();
  EXPECT_NEAR(u.playTime, 2.0f, 1e-3);
  world.RunFor(10.0f);
  engine::Time::timeScale(0.0f);
  world.RunFor(5.0f);  // a stopped game clock does not count
  engine::Time::timeScale(1.0f);
  u.level = 3;
  u.currency = 640;
  u.currentSessionFirstRun = true;
  User::Save();
  // Each save adds only the game time since the last one: 2 + 10 = 12. Counting the first two
  // seconds again would give 14.
  EXPECT_NEAR(u.playTime, 12.0f, 1e-3);
  EXPECT_EQ(prefs.GetInt("user_level"), 3);
  EXPECT_EQ(prefs.GetInt("user_currency"), 640);
  EXPECT_NEAR(prefs.GetFloat("user_playTime"), 12.0f, 1e-3);
  ASSERT_TRUE(prefs.Get("user_level").has_value());
  EXPECT_TRUE(std::holds_alternative<int>(*prefs.Get("user_level")));
  EXPECT_TRUE(std::holds_alternative<float>(*prefs.Get("user_playTime")));
  EXPECT_EQ(prefs.All().size(), 3u) << "the first-run flag is never saved";
  // Float steps may not sum to exactly 12, so the second form checks only how the last line
  // starts.
  EXPECT_TRUE(log.Contains("USER SAVED: Currency: 640 Playtime: 12 Level: 3") ||
              log.lines().back().text.rfind("USER SAVED: Currency: 640 Playtime: 12", 0) == 0);
}

TEST_F(UserTest, LoadDropsUnsavedChangesAndSaveWithoutProfileLoadsFirst) {
  prefs.SetInt("user_currency", 42);
  User::user().currency = 9999;
  User::Load();
  EXPECT_EQ(User::user().currency, 42);
  User::Forget();
  world.engine().CreateObject("clock");
  // Forget left no profile in memory, so this save must read 42 back first; saving fresh defaults
  // would write 500.
  User::Save();
  EXPECT_EQ(prefs.GetInt("user_currency"), 42);
}

TEST_F(UserTest, ANumberSavedAsTheOtherTypeIsStillRead) {
  // Both entries have the opposite type to the one Save writes.
  prefs.SetFloat("user_level", 4.0f);
  prefs.SetInt("user_playTime", 30);
  User& u = User::Load();
  EXPECT_EQ(u.level, 4);
  EXPECT_EQ(u.playTime, 30.0f);
}

}  // namespace
