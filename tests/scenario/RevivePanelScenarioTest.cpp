// The revive offer through the real executable, headless: a returning player
// starts a level and leaves it alone, so the Titans bring the tower down. Left
// to run out, the offer fails the level; a tap on its revive button plays a
// rewarded video, the tower stands again and play goes on.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenario/RunTitans.h"

namespace {

using scenario::RunResult;
using scenario::TitansRun;

// Long enough for the Titans to bring the tower down and for what follows.
constexpr const char* kRun = "--headless --seed 3 --seconds 150 --probe-every 0.1 --script ";

bool AppEvent(const nlohmann::json& e, const std::string& name) {
  return e.value("event", "") == "analytics" && e.value("call", "") == "appEvent" && e.value("name", "") == name;
}

// The game time of the first trace line `is` accepts at or after `from`; -1 when none does.
template <class Is>
double FirstTime(const RunResult& r, double from, Is is) {
  for (const auto& e : r.trace) {
    if (e.value("time", 0.0) >= from && is(e)) return e.value("time", 0.0);
  }
  return -1;
}

double FirstProbe(const RunResult& r, double from, const char* panel) {
  return FirstTime(r, from, [panel](const nlohmann::json& e) {
    return e.value("event", "") == "probe" && e["state"]["UILevel"].value("shownPanel", "") == panel;
  });
}

RunResult Play(TitansRun& run, const std::string& script) {
  EXPECT_EQ(run.Run("prefs set user_level 3", false).status, 0);
  std::ofstream(run.dir() / "play.txt") << "2.6 tap @Play\n" << script;
  return run.Run(kRun + ("'" + (run.dir() / "play.txt").string() + "'"));
}

TEST(RevivePanelScenario, LeftAloneTheOfferFailsTheLevelSixSecondsAfterItCameUpAndATapOnReviveRebuildsTheTower) {
  TitansRun alone;
  const RunResult left = Play(alone, "");
  ASSERT_EQ(left.status, 0) << left.output;
  const double fell = FirstTime(left, 0, [](const nlohmann::json& e) { return AppEvent(e, "fb_player_failed"); });
  ASSERT_GT(fell, 0) << "the Titans bring the tower down";
  const double offered = FirstProbe(left, fell, "PanelRevive");
  ASSERT_GT(offered, 0) << "the offer comes up";
  EXPECT_NEAR(offered, fell + 1.0, 0.15) << "a second after the fall";
  const double failed = FirstTime(left, fell, [](const nlohmann::json& e) { return AppEvent(e, "fb_level_failed"); });
  ASSERT_GT(failed, 0) << "the level fails";
  EXPECT_NEAR(failed, fell + 7.0, 0.05) << "the 5 s countdown, its last second, after the offer's second";
  EXPECT_NEAR(FirstProbe(left, failed, "PanelDefeat"), failed, 0.15);
  int failures = 0;
  for (const auto& e : left.trace) failures += AppEvent(e, "fb_level_failed") ? 1 : 0;
  EXPECT_EQ(failures, 1);
  for (const auto& e : left.Events("probe")) {
    const double t = e.value("time", 0.0);
    if (t < offered + 0.05 || t > offered + 0.95) continue;
    EXPECT_EQ(e["state"]["UIPanelRevive"].value("shownCountdown", ""), "4") << "at " << t;
    EXPECT_EQ(e["state"]["UIPanelRevive"].value("dead", true), false) << "the tower's offer";
  }

  // The same run, with a tap on the revive button once it has come up.
  TitansRun tapped;
  const RunResult revived = Play(tapped, std::to_string(offered + 2.0) + " tap @ReviveButton\n");
  ASSERT_EQ(revived.status, 0) << revived.output;
  EXPECT_NEAR(FirstProbe(revived, fell, "PanelRevive"), offered, 0.05) << "the runs agree until the tap";
  const double back = FirstProbe(revived, offered, "PanelInGame");
  ASSERT_GT(back, 0) << "the HUD comes back";
  int rewards = 0;
  for (const auto& e : revived.Events("ads")) rewards += e.value("call", "") == "reward" ? 1 : 0;
  EXPECT_EQ(rewards, 1) << "a rewarded video played";
  EXPECT_GT(back, offered + 2.0 + 5.0) << "after the video, longer than the countdown, which it held";
  for (const auto& e : revived.Events("probe")) {
    if (e.value("time", 0.0) != back) continue;
    EXPECT_EQ(e["state"]["Game"].value("state", ""), "Revive") << "play goes on";
    EXPECT_EQ(e["state"]["ProtectObjective"].value("health", 0), 5) << "the tower stands again";
  }
  const double failedAfterTap =
      FirstTime(revived, fell, [](const nlohmann::json& e) { return AppEvent(e, "fb_level_failed"); });
  EXPECT_TRUE(failedAfterTap < 0 || failedAfterTap > back) << "the level did not fail meanwhile";

  // The Titans bring it down again: a fresh offer, counting from the start.
  const double again = FirstTime(revived, back, [](const nlohmann::json& e) { return AppEvent(e, "fb_player_failed"); });
  ASSERT_GT(again, 0);
  const double offeredAgain = FirstProbe(revived, again, "PanelRevive");
  EXPECT_NEAR(offeredAgain, again + 1.0, 0.15);
  for (const auto& e : revived.Events("probe")) {
    if (e.value("time", 0.0) != offeredAgain) continue;
    EXPECT_EQ(e["state"]["UIPanelRevive"].value("clickedRewardedVideo", true), false);
    EXPECT_EQ(e["state"]["UIPanelRevive"].value("shownCountdown", ""), "4");
  }
}

}  // namespace
