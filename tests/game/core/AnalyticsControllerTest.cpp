// What the analytics controller sends, through the local SDK stand-ins.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Trace.h"

#include "game/core/AnalyticsController.h"
#include "game/core/Global.h"
#include "sdk/support/RecentRecords.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

// Boots the game's loader scene, calls the analytics controller or changes the application's
// state, and reads what the social and progression SDKs recorded. The SDKs keep their records and
// activation counts in static state, which GameCoreFixture resets before each test. Anything that
// should affect start-up, such as a failing initialisation, has to be set before Boot.
class AnalyticsControllerTest : public ::testing::Test, public GameCoreFixture {
 protected:
  // The controller sits in the Global template that LoaderScene places, so Global::Instance() is
  // ready to use once the scene has booted.
  AnalyticsController& Boot() {
    world.engine().Boot("LoaderScene");
    return Global::Instance().analytics();
  }
};

TEST_F(AnalyticsControllerTest, LevelEventsSendSocialEventThenProgression) {
  AnalyticsController& a = Boot();
  EXPECT_EQ(sdk::SocialSdk::activations(), 1) << "initialised, then activated";
  // Both services write to the trace as they are called, so it holds their order.
  const std::filesystem::path tracePath = world.root() / "trace.jsonl";
  // Opened after the boot, so the trace covers just the four calls below. It must be closed before
  // it is read, or buffered lines could be absent.
  ASSERT_TRUE(engine::Trace::Open(tracePath.string()));
  a.LevelStartedEvent(12);
  a.PlayerFail(12);
  a.LevelFailEvent(12);
  a.LevelCompleteEvent(13);
  engine::Trace::Close();
  std::vector<std::string> order;
  std::ifstream trace(tracePath);
  for (std::string line; std::getline(trace, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e.value("event", "") != "analytics") continue;
    // One list takes both services: a social record is known by its name, a progression record by
    // its status.
    order.push_back(e.value("service", "") == "social" ? e.value("name", "") : e.value("status", ""));
  }
  // Seven entries from four calls: the social event comes first in each pair, and the knock-out
  // adds a social event alone.
  EXPECT_EQ(order, (std::vector<std::string>{"fb_level_started", "Start", "fb_player_failed", "fb_level_failed", "Fail",
                                             "fb_level_completed", "Complete"}));

  const auto& social = sdk::SocialSdk::sent();
  ASSERT_EQ(social.size(), 4u);
  struct Expected {
    const char* name;
    const char* contentId;
    const char* description;
    int level;
  };
  const Expected expected[] = {{"fb_level_started", "level_start", "Starting a level", 12},
                               {"fb_player_failed", "player_fail", "player Die or objetive destroyed", 12},
                               {"fb_level_failed", "level_failed", "failed a level", 12},
                               {"fb_level_completed", "level_completed", "Completed a level", 13}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(social[i].name, expected[i].name);
    // An assert rather than an expect, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(social[i].params.size(), 3u);
    EXPECT_EQ(social[i].params[0].first, "fb_content_id");
    EXPECT_EQ(std::get<std::string>(social[i].params[0].second), expected[i].contentId);
    EXPECT_EQ(social[i].params[1].first, "fb_description");
    EXPECT_EQ(std::get<std::string>(social[i].params[1].second), expected[i].description);
    EXPECT_EQ(social[i].params[2].first, "fb_level");
    // The level goes to the social SDK as an int, and std::get throws if the variant holds another
    // type. The progression SDK gets the same level as text, \"12\".
    EXPECT_EQ(std::get<int>(social[i].params[2].second), expected[i].level);
  }
  const auto& progression = sdk::GameAnalyticsSdk::sent();
  ASSERT_EQ(progression.size(), 3u) << "a knock-out sends no progression event";
  EXPECT_EQ(progression[0].status, sdk::ProgressionStatus::Start);
  EXPECT_EQ(progression[0].progression, "12");
  EXPECT_EQ(progression[1].status, sdk::ProgressionStatus::Fail);
  EXPECT_EQ(progression[2].status, sdk::ProgressionStatus::Complete);
  EXPECT_EQ(progression[2].progression, "13");
}

// Hours of play send thousands of events; the stand-ins must not hold them all.
TEST_F(AnalyticsControllerTest, ALongSessionKeepsOnlyTheLatestEventsInMemory) {
  AnalyticsController& a = Boot();
  constexpr int kLevels = 3000;
  for (int level = 1; level <= kLevels; ++level) a.LevelStartedEvent(level);
  const auto& social = sdk::SocialSdk::sent();
  const auto& progression = sdk::GameAnalyticsSdk::sent();
  EXPECT_LE(social.size(), sdk::kRecentRecords);
  EXPECT_LE(progression.size(), sdk::kRecentRecords);
  // The lower bound leaves room for a store that drops old records in blocks, yet fails one that
  // keeps next to nothing.
  ASSERT_GE(progression.size(), sdk::kRecentRecords / 2);
  EXPECT_EQ(std::get<int>(social.back().params[2].second), kLevels) << "the latest stays, last";
  EXPECT_EQ(progression.back().progression, std::to_string(kLevels));
  // Levels 1 to 3000 are sent in order, so n kept records must begin at 3000 - n + 1: with 100
  // kept, the first would be 2901.
  EXPECT_EQ(progression.front().progression, std::to_string(kLevels - progression.size() + 1)) << "in order";
}

TEST_F(AnalyticsControllerTest, SocialScreensFreezeGameTimeButNotRealTime) {
  Boot();
  sdk::SocialSdk::SimulateScreen(true);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  const double game = world.engine().clock().gameTime, real = world.engine().clock().realTime;
  world.RunFor(1.0f);
  // An exact comparison works here, as a time scale of 0 adds nothing to game time. Real time is a
  // sum of frame steps and so gets a tolerance.
  EXPECT_EQ(world.engine().clock().gameTime, game);
  EXPECT_NEAR(world.engine().clock().realTime - real, 1.0, 1e-3);
  sdk::SocialSdk::SimulateScreen(false);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AnalyticsControllerTest, ResumeActivatesOrInitialisesTheSocialSdk) {
  // Set before Boot, because the controller initialises the SDK during start-up.
  sdk::SocialSdk::initSucceeds(false);
  Boot();
  EXPECT_TRUE(log.Contains("Failed to initialize the social SDK"));
  EXPECT_EQ(sdk::SocialSdk::activations(), 0);
  world.engine().ApplicationPause(true);
  EXPECT_EQ(sdk::SocialSdk::activations(), 0) << "pausing does nothing";
  sdk::SocialSdk::initSucceeds(true);
  // The SDK is not initialised yet, so this resume initialises it and then activates it, giving 1.
  // The next resume finds it ready and just activates it, giving 2.
  world.engine().ApplicationPause(false);
  EXPECT_EQ(sdk::SocialSdk::activations(), 1);
  world.engine().ApplicationPause(false);
  EXPECT_EQ(sdk::SocialSdk::activations(), 2);
}

}  // namespace
