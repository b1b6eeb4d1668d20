// How a level ends, headless, told by the trace: four Titan blows knock the
// player out and the lose camera follows a second later, five tower blows open the
// revive offer, a revive stands the player up or rebuilds the tower, a final
// defeat credits the coins without touching the saved level, and the last Titan
// dying while the offer is open still wins. The level is the game's own content
// with one open layout (a Titan straight ahead of the start, nothing else), so the
// story does not hang on where the designed layouts put their props; the tester's
// script places the player and then calls what the revive panel would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scenario/ArenaContent.h"
#include "tests/scenario/RunTitans.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kArena = R"({"name": "Arena", "children": [
    {"name": "PlayerStartPoint", "position": [0, 1, 0]},
    {"template": "Titan", "name": "Titan", "position": [0, 0, 20], "rotation": [0, 180, 0]}]})";

// Stands the player still, far to the side behind the Titan, and waits for the tower to fall.
constexpr const char* kTowerFalls =
    "0 wait Game.state = Play\n"
    "0 set PlayerController.run false\n"
    "0 set Player:Node.localPosition [45, 1, 60]\n"
    "0 wait ProtectObjective.health = 0\n";

// A Titan that does at once what it chooses to (the level's own tuning keeps a
// first level's tower standing for minutes): a walk to the tower goes all the way,
// and at the tower or the player it strikes.
const nlohmann::json kDecided = {{"chanceMoveTowardTower", 100},
                                 {"chanceAttackTower", 100},
                                 {"chanceAttackPlayer", 100},
                                 {"idleTime", {{"min", 0.5}, {"max", 1}}},
                                 {"walkTime", {{"min", 20}, {"max", 30}}}};

scenario::RunResult RunArena(const scenario::TitansRun& run, const std::string& script) {
  const fs::path content = scenario::ArenaContent(run, kArena, kDecided);
  std::ofstream(run.dir() / "play.txt") << script;
  return run.Run("--headless --seed 1 --scene LevelScene --seconds 120 --probe-every 0.05 --content '" +
                 content.string() + "' --script '" + (run.dir() / "play.txt").string() + "'");
}

std::vector<nlohmann::json> Probes(const scenario::RunResult& r) { return r.Events("probe"); }

// The first probe at or after game time `t`.
nlohmann::json ProbeAt(const scenario::RunResult& r, double t) {
  for (const auto& p : Probes(r)) {
    if (p["time"].get<double>() >= t - 1e-6) return p["state"];
  }
  return {};
}

// The probes at which `read` of the state first shows each new value, up to its first 0.
template <class Read>
std::vector<nlohmann::json> Changes(const scenario::RunResult& r, Read read) {
  std::vector<nlohmann::json> out;
  for (const auto& p : Probes(r)) {
    if (out.empty() || read(p["state"]) != read(out.back()["state"])) out.push_back(p);
    if (read(p["state"]) == 0) break;
  }
  return out;
}

double FirstTime(const scenario::RunResult& r, const std::string& kind, const std::string& key,
                 const std::string& value) {
  for (const auto& e : r.Events(kind)) {
    if (e.value(key, "") == value) return e["time"].get<double>();
  }
  return -1;
}

// When the script's line `line` ran, as its log line tells; -1 when it never did.
double WhenLineRan(const scenario::RunResult& r, const scenario::TitansRun& run, int line, const std::string& text) {
  return FirstTime(r, "log", "text", run.dir().string() + "/play.txt:" + std::to_string(line) + ": " + text);
}

size_t CountStarting(const scenario::RunResult& r, const std::string& text) {
  size_t n = 0;
  for (const auto& e : r.Events("log")) n += e.value("text", "").rfind(text, 0) == 0 ? 1 : 0;
  return n;
}

std::string FirstStarting(const scenario::RunResult& r, const std::string& text) {
  for (const auto& e : r.Events("log")) {
    if (e.value("text", "").rfind(text, 0) == 0) return e["text"];
  }
  return "";
}

// Stands the player squarely before the Titan, which is kept from walking, for each
// of four attacks; once the Titan has turned to it, it is set square again (toward
// the start), so each blow comes down the same way, on the player where it stands.
std::string FourBlows() {
  std::string script =
      "0 wait Game.state = Play\n"
      "0 set PlayerController.run false\n"
      "0 set Titan:NavMeshAgent.speed 0\n";
  for (int blow = 0; blow < 4; ++blow) {
    const std::string at = std::to_string(1.5 * blow), turned = std::to_string(1.5 * blow + 1.3),
                      after = std::to_string(1.5 * blow + 1.5);
    script += at + " set Player:Node.localPosition [0, 1, 14]\n";
    script += at + " wait Titan.state = Attack\n";
    script += turned + " set Titan:Node.localRotation [0, 180, 0]\n";
    script += turned + " set Player:Node.localPosition [0, 1, 14]\n";
    script += after + " wait Titan.state != Attack\n";
  }
  return script;
}

TEST(LevelOutcomeScenario, FourBlowsKnockThePlayerOutTheLoseCameraFollowsAndAReviveStandsItUp) {
  scenario::TitansRun run;
  const scenario::RunResult r = RunArena(run, FourBlows() +
                                                  "6 wait Game.state = Revive\n"
                                                  "8 call Game.Revive true\n"
                                                  "8.1 probe\n"
                                                  "8.2 quit\n");
  ASSERT_EQ(r.status, 0) << r.output;

  // Each blow costs 25; the fourth knocks the player out.
  std::vector<double> healths;
  for (const auto& p :
       Changes(r, [](const nlohmann::json& s) { return s["PlayerController"]["Health"].get<double>(); })) {
    healths.push_back(p["state"]["PlayerController"]["Health"]);
  }
  EXPECT_EQ(healths, (std::vector<double>{100, 75, 50, 25, 0}));
  EXPECT_EQ(CountStarting(r, "Hit by Fist"), 4u);

  // The knock-out fails the level for now: the offer opens and the Titan stands idle.
  const double failed = FirstTime(r, "analytics", "name", "fb_player_failed");
  ASSERT_GE(failed, 0) << r.output;
  const nlohmann::json down = ProbeAt(r, failed);
  EXPECT_EQ(down["Game"]["state"], "Revive");
  EXPECT_EQ(down["PlayerController"]["CurrentState"], "Dead");
  EXPECT_EQ(down["Titan"]["titans"][0]["state"], "Idle");
  EXPECT_EQ(ProbeAt(r, failed + 1.1)["UILevel"]["shownPanel"], "PanelRevive");

  // The lose camera comes a second of real time after the knock-out, not sooner.
  double failedReal = -1, cameraReal = -1;
  for (const auto& e : r.trace) {
    if (failedReal < 0 && e.value("event", "") == "analytics" && e.value("name", "") == "fb_player_failed") {
      failedReal = e["realTime"];
    }
    if (cameraReal < 0 && e.value("event", "") == "probe" && e["state"]["Game"]["loseCameraInstance"] != "") {
      cameraReal = e["realTime"];
    }
  }
  ASSERT_GE(cameraReal, 0) << "the lose camera shows";
  EXPECT_NEAR(cameraReal - failedReal, 1.0, 0.06);

  // A revive stands the player up at full health and takes the lose camera away.
  const nlohmann::json after = r.LastProbe();
  EXPECT_EQ(after["PlayerController"]["Health"], 100.0);
  EXPECT_EQ(after["PlayerController"]["CurrentState"], "Moving");
  EXPECT_EQ(after["PlayerController"]["inputActive"], true);
  EXPECT_EQ(after["Game"]["loseCameraInstance"], "");
  EXPECT_EQ(after["Game"]["state"], "Revive");
  EXPECT_EQ(CountStarting(r, "USER SAVED"), 0u);
}

TEST(LevelOutcomeScenario, FiveTowerBlowsOpenTheReviveOfferAndAReviveRebuildsTheTower) {
  scenario::TitansRun run;
  const scenario::RunResult r = RunArena(run, std::string(kTowerFalls) +
                                                  "1.5 probe\n"
                                                  "2 call Game.Revive false\n"
                                                  "2.1 probe\n"
                                                  "2.2 quit\n");
  ASSERT_EQ(r.status, 0) << r.output;

  // The tower goes one part a blow, each blow from a Titan attacking it (the last
  // sends it idle at once), and the level plays on until the last one.
  std::vector<int> healths;
  for (const auto& p : Changes(r, [](const nlohmann::json& s) { return s["ProtectObjective"]["health"].get<int>(); })) {
    const int h = p["state"]["ProtectObjective"]["health"];
    if (!healths.empty() && h > 0) {
      EXPECT_EQ(p["state"]["Titan"]["titans"][0]["state"], "Attack") << "at " << p["time"];
      EXPECT_EQ(p["state"]["Game"]["state"], "Play") << "at " << p["time"];
    }
    healths.push_back(h);
  }
  EXPECT_EQ(healths, (std::vector<int>{5, 4, 3, 2, 1, 0}));

  // The fall is a failure (not a knock-out): the offer opens, the Titan stands idle.
  const double failed = FirstTime(r, "analytics", "name", "fb_player_failed");
  ASSERT_GE(failed, 0) << "the fall reaches analytics";
  const nlohmann::json down = ProbeAt(r, failed);
  EXPECT_EQ(down["Game"]["state"], "Revive");
  EXPECT_EQ(down["PlayerController"]["inputActive"], false);
  EXPECT_EQ(down["PlayerController"]["Health"], 100.0) << "the player was never touched";
  EXPECT_EQ(down["Titan"]["titans"][0]["state"], "Idle");
  EXPECT_EQ(ProbeAt(r, failed + 1.1)["UILevel"]["shownPanel"], "PanelRevive") << "a second later";

  // The revive rebuilds the tower and plays on, still in Revive.
  const double revived = WhenLineRan(r, run, 6, "call Game.Revive false");
  ASSERT_GT(revived, failed) << r.output;
  const nlohmann::json after = ProbeAt(r, revived);
  EXPECT_EQ(after["ProtectObjective"]["health"], 5);
  EXPECT_EQ(after["Game"]["state"], "Revive");
  EXPECT_EQ(after["PlayerController"]["inputActive"], true);
  EXPECT_EQ(after["UILevel"]["shownPanel"], "PanelInGame");

  // Neither the failure nor the revive credits or saves anything.
  EXPECT_EQ(CountStarting(r, "USER SAVED"), 0u);
}

TEST(LevelOutcomeScenario, APlayerStandingWhereTheTowerStoodIsStoodOnTheRebuiltTower) {
  // With every part knocked off, the player walks onto the tower's ground, and the
  // revive rebuilds the tower around it.
  scenario::TitansRun run;
  const scenario::RunResult r = RunArena(run, std::string(kTowerFalls) +
                                                  "0.5 set Player:Node.localPosition [1, 1.1, -39]\n"
                                                  "1.5 call Game.Revive false\n"
                                                  "5 quit\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const double revived = WhenLineRan(r, run, 6, "call Game.Revive false");
  ASSERT_GE(revived, 0) << r.output;
  EXPECT_LT(ProbeAt(r, revived - 0.1)["PlayerController"]["position"][1].get<double>(), 2.0) << "on the ground first";
  EXPECT_GT(ProbeAt(r, revived + 0.05)["PlayerController"]["position"][1].get<double>(), 30.0) << "stood on the roof";
  // From there it runs on and drops to the ground beside the tower, never into it.
  for (const auto& p : Probes(r)) {
    if (p["time"].get<double>() < revived) continue;
    EXPECT_GT(p["state"]["PlayerController"]["position"][1].get<double>(), 0.9) << "at " << p["time"];
  }
  EXPECT_EQ(CountStarting(r, "The player fell through the world"), 0u);
}

TEST(LevelOutcomeScenario, AFinalDefeatCreditsTheCoinsAndKeepsTheSavedLevel) {
  scenario::TitansRun run;
  // A returning player, on level 3 of the saved profile, plays this one as level 1.
  ASSERT_EQ(run.Run("prefs set user_level 3", false).status, 0);
  const scenario::RunResult r = RunArena(run, std::string(kTowerFalls) +
                                                  "1 set PlayerController.realCoins 40\n"
                                                  "2 call Game.LevelFailed\n"
                                                  "2.1 probe\n"
                                                  "2.2 quit\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FirstStarting(r, "USER LOADED"), "USER LOADED: Currency: 500 Playtime: 0 Level: 3");
  ASSERT_EQ(CountStarting(r, "USER SAVED"), 1u);
  const std::string saved = FirstStarting(r, "USER SAVED");
  EXPECT_EQ(saved.rfind("USER SAVED: Currency: 540 ", 0), 0u) << saved;
  EXPECT_EQ(saved.substr(saved.rfind(" Level: ")), " Level: 3") << saved;
  EXPECT_GT(FirstTime(r, "analytics", "name", "fb_level_failed"),
            FirstTime(r, "analytics", "name", "fb_player_failed"));
  EXPECT_EQ(r.LastProbe()["Game"]["state"], "Fail");
  EXPECT_EQ(r.LastProbe()["UILevel"]["shownPanel"], "PanelDefeat");
}

TEST(LevelOutcomeScenario, TheLastTitanDyingWhileTheReviveOfferIsOpenStillWinsTheLevel) {
  scenario::TitansRun run;
  // The kill cutscene's own call, made while the offer is up.
  const scenario::RunResult r = RunArena(run, std::string(kTowerFalls) +
                                                  "1.5 call Titan:Titan.GetKill\n"
                                                  "1.6 probe\n"
                                                  "1.7 quit\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const double killed = WhenLineRan(r, run, 5, "call Titan:Titan.GetKill");
  ASSERT_GT(killed, 0) << r.output;
  EXPECT_EQ(ProbeAt(r, killed - 0.25)["Game"]["state"], "Revive") << "the offer was open";
  EXPECT_GE(FirstTime(r, "analytics", "name", "fb_level_completed"), killed);
  const nlohmann::json won = r.LastProbe();
  EXPECT_EQ(won["Game"]["state"], "Success");
  EXPECT_EQ(won["Game"]["titansKilled"], 1);
  EXPECT_EQ(won["Titan"]["titans"][0]["IsDead"], true);
  EXPECT_EQ(CountStarting(r, "USER SAVED"), 1u);
  EXPECT_NE(FirstStarting(r, "USER SAVED").find("Level: 1"), std::string::npos) << FirstStarting(r, "USER SAVED");
}

}  // namespace
