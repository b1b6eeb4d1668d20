// The built-in player gets out of a blow's way: a keen Titan ahead of it, among
// four pillars, attacks it within seconds, and by the moment the fists come down
// (1.4 s into the attack, about 6 units in front of the Titan) the bot has hooked
// away from the strike area. Standing its ground instead, it is still there.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenario/ArenaContent.h"
#include "tests/scenario/RunTitans.h"

namespace {


// Sees far and wide, chases at once and always strikes when close.
const nlohmann::json kKeen = {{"minNotChaseTime", 0},
                              {"maxChaseTime", 0},
                              {"chanceAttackPlayer", 100},
                              {"viewAngle", 90},
                              {"viewDistance", 60},
                              {"idleTime", {{"min", 0.2}, {"max", 0.4}}},
                              {"tickTime", {{"min", 0.1}, {"max", 0.2}}}};

// When the fists land, and how far from the Titan's node they land.
constexpr double kStrike = 1.4;
constexpr double kStrikeReach = 8.0;

double Horizontal(const nlohmann::json& a, const nlohmann::json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

// The dodge is a choice among the props in view, with a little chance in it: on
// most seeds it takes the bot out of the strike area (without it, on none).
TEST(BotDodgeScenario, TheBotIsOutOfTheStrikeAreaWhenTheFistsComeDown) {
  int clear = 0, seeds = 0;
  for (const char* seed : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
    ++seeds;
    scenario::TitansRun run;
    const auto content = scenario::ArenaContent(run, scenario::FourPillarsAndATitan(30), kKeen);
    const scenario::RunResult r = scenario::RunBotInArena(run, content, seed, 6, 0.1);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto probes = r.Events("probe");
    // The first attack on the bot (the Titan chasing it) and the probe at its strike.
    size_t start = 0;
    while (start < probes.size()) {
      const auto& titan = probes[start]["state"]["Titan"]["titans"][0];
      if (titan["state"] == "Attack" && titan["chasing"] == true) break;
      ++start;
    }
    ASSERT_LT(start, probes.size()) << "seed " << seed << ": the Titan attacks the bot";
    const double began = probes[start]["time"];
    const auto& before = probes[start]["state"];
    ASSERT_LT(Horizontal(before["PlayerController"]["position"], before["Titan"]["titans"][0]["position"]), 30.0)
        << "seed " << seed << ": near the bot";
    size_t strike = start;
    while (strike < probes.size() && probes[strike]["time"].get<double>() < began + kStrike - 1e-6) ++strike;
    ASSERT_LT(strike, probes.size());
    const auto& at = probes[strike]["state"];
    clear += Horizontal(at["PlayerController"]["position"], at["Titan"]["titans"][0]["position"]) > kStrikeReach;

    bool dodged = false;
    for (const auto& e : r.Events("bot")) {
      const double t = e["time"];
      dodged = dodged || (e.value("why", "") == "away from a blow" && t >= began && t < began + kStrike);
    }
    EXPECT_TRUE(dodged) << "seed " << seed << ": it hooked away once the attack began";
  }
  EXPECT_GE(clear * 8, seeds * 5) << clear << " of " << seeds << " seeds clear of the blow";
}

}  // namespace
