// A returning player, headless: the saved level reaches the start screen, which
// names the level and shows the balance while the level waits; play starts it
// and the heads-up display takes over.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/scenario/RunTitans.h"

namespace {

// Saves a level and a balance with two short prefs runs, then plays a scripted session on the same
// data folder and compares state probes taken before and after the tap on Play. The one TitansRun
// ties the steps together: the prefs runs must come first, as the game reads what they left in its
// folder.
TEST(StartScreenScenario, TheSavedLevelWaitsBehindTheStartScreenUntilPlay) {
  scenario::TitansRun run;
  ASSERT_EQ(run.Run("prefs set user_level 4", false).status, 0);
  ASSERT_EQ(run.Run("prefs set user_currency 250", false).status, 0);
  std::ofstream(run.dir() / "play.txt") << "2.0 probe\n"
                                        << "2.5 probe\n"
                                        << "2.6 tap @Play\n"
                                        << "3.0 probe\n"
                                        << "3.1 quit\n";
  const scenario::RunResult r = run.Run("--headless --script '" + (run.dir() / "play.txt").string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto probes = r.Events("probe");
  ASSERT_EQ(probes.size(), 3u) << r.output;

  // Probes 0 and 1 fall at 2.0 and 2.5 s, both before the tap at 2.6 s, so checking the two shows
  // that the level stays idle and does not start by itself. The size check above makes these
  // indexes valid.
  for (int i = 0; i < 2; ++i) {
    const auto& waiting = probes[static_cast<size_t>(i)]["state"];
    SCOPED_TRACE(waiting.dump());
    EXPECT_EQ(waiting["Game"]["state"], "Idle") << "the level waits for play";
    EXPECT_EQ(waiting["UILevel"]["shownPanel"], "PanelMain");
    EXPECT_EQ(waiting["UIMainMenu"]["shownLevel"], "LEVEL 4");
    EXPECT_EQ(waiting["UIMainMenu"]["shownBalance"], "250");
    EXPECT_FALSE(waiting.contains("UIPanelInGame")) << "no HUD behind the start screen";
  }

  // Taken at 3.0 s, 0.4 s after the tap, so the change of panel has to be done by then.
  const auto& playing = probes[2]["state"];
  SCOPED_TRACE(playing.dump());
  EXPECT_EQ(playing["Game"]["state"], "Play");
  EXPECT_EQ(playing["UILevel"]["shownPanel"], "PanelInGame");
  EXPECT_EQ(playing["UIPanelInGame"]["shownCoins"], "00");
  EXPECT_FALSE(playing.contains("UIMainMenu"));
  int started = 0;
  // The level is compared as the string "4", which ties the event to the saved level and not just
  // to any start.
  for (const auto& e : r.Events("analytics")) {
    if (e.value("status", "") == "Start" && e.value("progression", "") == "4") ++started;
  }
  EXPECT_EQ(started, 1) << "the level started once, at the tap";
}

}  // namespace
