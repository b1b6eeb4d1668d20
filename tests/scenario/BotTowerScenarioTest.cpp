// The built-in player defends the tower: with one Titan standing in the field just
// ahead of it and another walking to the tower behind it to knock it down, the bot
// goes for the raider first, though the idler is the nearer, and the tower is
// still standing when the raider dies.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenario/ArenaContent.h"
#include "tests/scenario/RunTitans.h"

namespace {

// The tower stands at (0, 0, -40) in the level scene, behind the start.
const std::string kRaidLayout = R"({"name": "Arena", "children": [
    {"name": "PlayerStartPoint", "position": [0, 1, 0]},
    {"template": "Pillar", "name": "PillarLeft", "position": [-14, 0, 10]},
    {"template": "Pillar", "name": "PillarRight", "position": [14, 0, 10]},
    {"template": "Pillar", "name": "PillarBackLeft", "position": [-12, 0, -14]},
    {"template": "Pillar", "name": "PillarBackRight", "position": [12, 0, -14]},
    {"template": "QuickTitan", "name": "Idler", "position": [0, 0, 26], "rotation": [0, 180, 0]},
    {"template": "Titan", "name": "Raider", "position": [34, 0, -14], "rotation": [0, 240, 0]}]})";

// The raider (the heavy kind) minds only the tower: it walks there and strikes it
// every few seconds, so the tower falls about half a minute in unless someone stops it.
const nlohmann::json kRaider = {{"chasePlayer", false},
                                {"chanceMoveTowardTower", 100},
                                {"chanceAttackTower", 100},
                                {"idleTime", {{"min", 2}, {"max", 3}}},
                                {"walkTime", {{"min", 30}, {"max", 30}}},
                                {"tickTime", {{"min", 0.1}, {"max", 0.2}}}};
// The idler (the quick kind) stands where it is, facing the start, for the whole run.
const nlohmann::json kIdler = {{"chasePlayer", false},
                               {"chanceMoveTowardTower", 0},
                               {"idleTime", {{"min", 200}, {"max", 200}}}};

// The name of the first Titan a probe shows dead, and when; "" when none died.
std::pair<std::string, double> FirstKill(const scenario::RunResult& r) {
  for (const auto& probe : r.Events("probe")) {
    for (const auto& t : probe["state"]["Titan"]["titans"]) {
      if (t.value("IsDead", false)) return {t.value("name", ""), probe["time"].get<double>()};
    }
  }
  return {"", 0};
}

// The fight itself has chance in it (a throw that misses, a flight that lands badly),
// so on most seeds, not all, the raider falls in time; with the bot going for the
// nearest Titan, on none.
TEST(BotTowerScenario, TheBotKillsTheTitanRaidingTheTowerBeforeTheNearerOne) {
  int defended = 0, seeds = 0;
  for (const char* seed : {"1", "2", "3", "4"}) {
    ++seeds;
    scenario::TitansRun run;
    const auto content = scenario::ArenaContent(run, kRaidLayout, kRaider);
    const auto quick = content / "assets" / "titans" / "QuickTitan.json";
    nlohmann::json values = nlohmann::json::parse(std::ifstream(quick));
    values.update(kIdler);
    std::ofstream(quick) << values.dump(1);

    const scenario::RunResult r = scenario::RunBotInArena(run, content, seed, 50, 0.25);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto [first, at] = FirstKill(r);
    EXPECT_NE(first, "Idler") << "seed " << seed << ": the nearer Titan is not the one killed first";
    int towerAtKill = 0;
    for (const auto& probe : r.Events("probe")) {
      if (probe["time"].get<double>() <= at) towerAtKill = probe["state"]["ProtectObjective"].value("health", 0);
    }
    defended += first == "Raider" && towerAtKill > 0;
  }
  EXPECT_GE(defended * 4, seeds * 3) << "the raider killed first, the tower standing, on " << defended << " of "
                                     << seeds << " seeds";
}

}  // namespace
