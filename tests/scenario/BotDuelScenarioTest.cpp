// The built-in player wins a duel with a Titan that hunts it: one heavy Titan that
// never gives up the chase and never turns to the tower, among four pillars. It
// turns to face the player whenever it decides again and strikes when it is close,
// so the bot has to run round it, get behind it, look up at its neck and throw
// there before it turns. Running at it, or round it too far out, the duel goes on.

#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/ArenaContent.h"
#include "tests/scenario/RunTitans.h"

namespace {

// Sees the player at once, hunts it from the start for good, and minds nothing else.
const nlohmann::json kHunter = {{"minNotChaseTime", 0}, {"searchForPlayerTime", 1000}, {"viewAngle", 90},
                                {"viewDistance", 60},   {"chanceMoveTowardTower", 0},  {"chanceAttackTower", 0}};

constexpr double kDuelSeconds = 30.0;

// When the Titan first showed dead, and whether it was hunting the bot before;
// a negative time when it never died.
std::pair<double, bool> KillAfterAChase(const scenario::RunResult& r) {
  bool chased = false;
  for (const auto& probe : r.Events("probe")) {
    const auto& titan = probe["state"]["Titan"]["titans"][0];
    if (titan.value("IsDead", false)) return {probe["time"].get<double>(), chased};
    chased = chased || titan.value("chasing", false);
  }
  return {-1.0, chased};
}

// A throw can miss and a flight can land badly, so the duel is not won in time on
// every seed; it is on most (the bot that ran straight at the Titan won one in eight).
TEST(BotDuelScenario, TheBotKillsATitanThatHuntsItFromBehind) {
  int won = 0, seeds = 0;
  for (const char* seed : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
    ++seeds;
    scenario::TitansRun run;
    const auto content = scenario::ArenaContent(run, scenario::FourPillarsAndATitan(30), kHunter);
    const scenario::RunResult r = scenario::RunBotInArena(run, content, seed, kDuelSeconds, 0.5);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto [killedAt, chased] = KillAfterAChase(r);
    if (killedAt < 0) continue;
    EXPECT_TRUE(chased) << "seed " << seed << ": the Titan hunted the bot before it died";
    ++won;
  }
  EXPECT_GE(won * 2, seeds) << "the hunter killed within " << kDuelSeconds << " s on " << won << " of " << seeds
                            << " seeds";
}

}  // namespace
