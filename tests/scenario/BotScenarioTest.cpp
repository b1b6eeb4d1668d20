// The built-in player on the first level, headless: it wins through taps and
// swipes alone, the trace tells the level's story in order (started, the Titan
// dead, completed, the coins saved), and the same seed tells it the same way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenario/RunTitans.h"

namespace {

constexpr const char* kBotRun = "--headless --bot --seed 1 --scene LevelScene --seconds 40 --probe-every 0.25";

// The index of the first trace line that `is` accepts at or after `from`; -1 when none does.
template <class Is>
long FirstAfter(const scenario::RunResult& r, long from, Is is) {
  for (long i = from < 0 ? 0 : from; i < static_cast<long>(r.trace.size()); ++i) {
    if (is(r.trace[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

bool Analytics(const nlohmann::json& e, const std::string& call, const std::string& key, const std::string& value) {
  return e.value("event", "") == "analytics" && e.value("call", "") == call && e.value(key, "") == value;
}

bool TitanDead(const nlohmann::json& e) {
  if (e.value("event", "") != "probe") return false;
  for (const auto& t : e["state"]["Titan"]["titans"]) {
    if (t.value("IsDead", false)) return true;
  }
  return false;
}

bool LogStarts(const nlohmann::json& e, const std::string& text) {
  return e.value("event", "") == "log" && e.value("text", "").rfind(text, 0) == 0;
}

// The money in a "USER LOADED/SAVED: Currency: N ..." line.
int Currency(const std::string& line) {
  const size_t at = line.find("Currency: ");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 10));
}

TEST(BotScenario, TheBotWinsTheFirstLevelThroughInputAndASeedReplaysTheRun) {
  scenario::TitansRun first, second;
  const scenario::RunResult a = first.Run(kBotRun);
  ASSERT_EQ(a.status, 0) << a.output;

  const long started = FirstAfter(a, 0, [](const nlohmann::json& e) {
    return Analytics(e, "appEvent", "name", "fb_level_started") && e["parameters"].value("fb_level", 0) == 1;
  });
  const long progressStart = FirstAfter(a, started, [](const nlohmann::json& e) {
    return Analytics(e, "progression", "status", "Start") && e.value("progression", "") == "1";
  });
  // The Titan dies in the frame that wins the level; probes see it dead from the
  // next one on, so its death lies between the last probe of it alive and the first
  // of it dead, and the level is completed there too.
  const long death = FirstAfter(a, progressStart, TitanDead);
  long lastAlive = -1;
  for (long i = progressStart; i >= 0 && i < death; ++i) {
    if (a.trace[static_cast<size_t>(i)].value("event", "") == "probe") lastAlive = i;
  }
  const long completed = FirstAfter(
      a, lastAlive, [](const nlohmann::json& e) { return Analytics(e, "appEvent", "name", "fb_level_completed"); });
  const long progressComplete = FirstAfter(a, completed, [](const nlohmann::json& e) {
    return Analytics(e, "progression", "status", "Complete") && e.value("progression", "") == "1";
  });
  ASSERT_GE(started, 0) << "fb_level_started for level 1";
  ASSERT_GE(progressStart, 0) << "progression Start for level 1";
  ASSERT_GE(death, 0) << "the Titan dies";
  ASSERT_GE(lastAlive, 0) << "and was alive in the level before";
  ASSERT_GE(completed, 0) << "fb_level_completed once it is dead";
  ASSERT_LT(completed, death) << "in the frame it died";
  ASSERT_GE(progressComplete, 0) << "progression Complete after it";

  // The win is saved with the level's coins added, on the level just won.
  const long loaded = FirstAfter(a, 0, [](const nlohmann::json& e) { return LogStarts(e, "USER LOADED: "); });
  const long saved = FirstAfter(a, lastAlive, [](const nlohmann::json& e) { return LogStarts(e, "USER SAVED: "); });
  ASSERT_GE(loaded, 0);
  ASSERT_GE(saved, 0) << "the win is saved";
  const std::string savedLine = a.trace[static_cast<size_t>(saved)]["text"];
  EXPECT_GT(Currency(savedLine), Currency(a.trace[static_cast<size_t>(loaded)]["text"])) << savedLine;
  EXPECT_NE(savedLine.find("Level: 1"), std::string::npos) << savedLine;

  // It played as a person does: taps, and at least one of them on the weak spot.
  const long weakSpotTap = FirstAfter(a, 0, [](const nlohmann::json& e) {
    return e.value("event", "") == "bot" && e.value("gesture", "") == "tap" && e.value("why", "") == "the weak spot";
  });
  EXPECT_GE(weakSpotTap, 0);
  EXPECT_LT(weakSpotTap, death);

  const scenario::RunResult b = second.Run(kBotRun);
  ASSERT_EQ(b.status, 0) << b.output;
  // Each run has its own data folder and so its own device id, which the ad network
  // is told; everything else replays.
  // The device's identifier and the process's memory are the machine's, not the run's.
  const auto withoutMachine = [](std::vector<nlohmann::json> trace) {
    for (nlohmann::json& e : trace) {
      if (e.value("event", "") == "ads" && e.value("call", "") == "set_user") e.erase("user");
      if (e.value("event", "") == "level_start") e.erase("rssKb");
    }
    return trace;
  };
  EXPECT_EQ(withoutMachine(a.trace), withoutMachine(b.trace)) << "the same seed plays the same run";
}

TEST(BotScenario, TheBotAndAScriptAreNotGivenTogether) {
  scenario::TitansRun run;
  const scenario::RunResult r = run.Run("--headless --seconds 1 --bot --script play.txt", false);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--bot and --script both play the input: give one"), std::string::npos) << r.output;
}

}  // namespace
