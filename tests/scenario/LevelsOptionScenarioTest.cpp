// --levels, what soak runs stand on: the bot plays that many levels and the run
// ends as the next one starts, each level start telling the process's memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenario/RunTitans.h"

namespace {

bool LevelEnded(const nlohmann::json& e) {
  const std::string name = e.value("name", "");
  return e.value("event", "") == "analytics" && (name == "fb_level_completed" || name == "fb_level_failed");
}

TEST(LevelsOptionScenario, TheRunEndsAsTheLevelAfterTheLastStartsEachStartTellingItsMemory) {
  scenario::TitansRun run;
  // Far more time than two levels take: the level count ends the run, not the clock.
  // A knock-out ends the level (revived for ever, a level could last the whole run).
  const scenario::RunResult r = run.Run(
      "--headless --bot --seed 3 --scene LevelScene --levels 2 --seconds 900 --bot-revive wait --bot-multiply none");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<nlohmann::json> starts = r.Events("level_start");
  ASSERT_EQ(starts.size(), 3u) << "two levels played, then the third's start ends the run";
  int ended = 0;
  for (const nlohmann::json& e : r.trace) ended += LevelEnded(e) ? 1 : 0;
  EXPECT_EQ(ended, 2);
  for (size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i]["count"], i + 1);
    // A game this size holds tens of megabytes at least.
    EXPECT_GT(starts[i]["rssKb"].get<long long>(), 10'000) << "level start " << i + 1;
  }
  // The third level plays no frame.
  EXPECT_EQ(r.trace.back()["frame"], starts.back()["frame"]) << r.trace.back().dump();
  EXPECT_LT(r.trace.back()["time"].get<double>(), 900.0 - 60.0);
}

}  // namespace
