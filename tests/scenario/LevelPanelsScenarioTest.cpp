// The level's panels, headless: a won level whose coins the built-in player
// multiplies twice for videos, each bonus saved the moment it is granted, then
// the next level; the revive offer taken, let run out or cancelled by the bot; a
// scripted knock-out revived for a video and then a win; and a run from an empty
// profile that goes on from level to level, with an interstitial on the first
// level change and then on every third.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scenario/ArenaContent.h"
#include "tests/scenario/RunTitans.h"

namespace {

bool Tapped(const nlohmann::json& e, const std::string& button) {
  return e.value("event", "") == "bot" && e.value("why", "") == button;
}

bool LogStarts(const nlohmann::json& e, const std::string& text) {
  return e.value("event", "") == "log" && e.value("text", "").rfind(text, 0) == 0;
}

bool LevelLoaded(const nlohmann::json& e) {
  return e.value("event", "") == "scene_loaded" && e.value("scene", "") == "LevelScene";
}

// The money in a "USER LOADED/SAVED: Currency: N ..." line.
bool Social(const nlohmann::json& e, const std::string& name) {
  return e.value("event", "") == "analytics" && e.value("name", "") == name;
}

int Currency(const nlohmann::json& e) {
  const std::string line = e.value("text", "");
  const size_t at = line.find("Currency: ");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 10));
}

TEST(LevelPanelsScenario, AWonLevelThenX2AndX3ForVideosEachSavedThenTheNextLevel) {
  scenario::TitansRun run;
  const scenario::RunResult r = run.Run("--headless --bot --seed 1 --scene LevelScene --seconds 35");
  ASSERT_EQ(r.status, 0) << r.output;
  // In order: the profile, the win saved, the x2 tap and its save, the x3 tap and
  // its save, the next-level tap and the next level's load.
  std::vector<size_t> at;
  const auto next = [&](auto is) {
    for (size_t i = at.empty() ? 0 : at.back() + 1; i < r.trace.size(); ++i) {
      if (is(r.trace[i])) {
        at.push_back(i);
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(next([](const auto& e) { return LogStarts(e, "USER LOADED: "); }));
  ASSERT_TRUE(next([](const auto& e) { return LogStarts(e, "USER SAVED: "); })) << "the win";
  ASSERT_TRUE(next([](const auto& e) { return Tapped(e, "MultiplyX2Button"); }));
  ASSERT_TRUE(next([](const auto& e) { return LogStarts(e, "USER SAVED: "); })) << "the x2 bonus";
  ASSERT_TRUE(next([](const auto& e) { return Tapped(e, "MultiplyX3Button"); }));
  ASSERT_TRUE(next([](const auto& e) { return LogStarts(e, "USER SAVED: "); })) << "the x3 bonus";
  ASSERT_TRUE(next([](const auto& e) { return Tapped(e, "NextLevelButton"); }));
  ASSERT_TRUE(next(LevelLoaded)) << "the next level";

  const int before = Currency(r.trace[at[0]]);
  const int won = Currency(r.trace[at[1]]) - before;
  EXPECT_GT(won, 0) << "the level's coins";
  EXPECT_EQ(Currency(r.trace[at[3]]), before + won + 2 * won) << "x2 adds twice the level's coins";
  EXPECT_EQ(Currency(r.trace[at[5]]), before + won + 2 * won + 6 * won) << "x3 adds three times that";
  // Each bonus is saved once, right after its own video, and nothing else saved between.
  int saves = 0;
  for (size_t i = at[1]; i <= at[5]; ++i) saves += LogStarts(r.trace[i], "USER SAVED: ") ? 1 : 0;
  EXPECT_EQ(saves, 3);
  // Both videos were watched to their reward.
  int rewards = 0;
  for (size_t i = at[2]; i < at[5]; ++i) {
    rewards += r.trace[i].value("event", "") == "ads" && r.trace[i].value("call", "") == "reward" ? 1 : 0;
  }
  EXPECT_EQ(rewards, 2) << r.output;
}

// Three Titans that walk straight to the tower and strike it, paying the player no
// heed: the tower falls within seconds, whatever the bot does.
constexpr const char* kTowerUnderSiege = R"({"name": "Arena", "children": [
    {"name": "PlayerStartPoint", "position": [0, 1, 0]},
    {"template": "Titan", "name": "TitanLeft", "position": [-12, 0, -28], "rotation": [0, 180, 0]},
    {"template": "Titan", "name": "TitanMiddle", "position": [0, 0, -24], "rotation": [0, 180, 0]},
    {"template": "Titan", "name": "TitanRight", "position": [12, 0, -28], "rotation": [0, 180, 0]}]})";
const nlohmann::json kBesiegers = {{"chasePlayer", false},
                                   {"chanceMoveTowardTower", 100},
                                   {"chanceAttackTower", 100},
                                   {"chanceAttackPlayer", 0},
                                   {"idleTime", {{"min", 0.3}, {"max", 0.6}}},
                                   {"walkTime", {{"min", 20}, {"max", 30}}}};

TEST(LevelPanelsScenario, TheReviveOfferTakenLetRunOutOrCancelled) {
  struct Case {
    const char* policy;
    const char* pressed;  // the revive panel's button it presses; null for none
    bool fails;           // the level is lost, and retried
    // Seconds from the press, or else from the knock-out, to the failure.
    double earliest, latest;
  } const cases[] = {
      {"accept", "ReviveButton", false, 0, 0},
      {"wait", nullptr, true, 1 + 5, 1 + 5 + 1.5},  // the offer a second later, then its five seconds
      {"cancel", "CancelButton", true, 0, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy);
    scenario::TitansRun run;
    const auto content = scenario::ArenaContent(run, kTowerUnderSiege, kBesiegers);
    const scenario::RunResult r = run.Run(std::string("--headless --bot --seed 1 --seconds 90 --probe-every 0.5 ") +
                                          "--bot-multiply none --bot-shop never --bot-revive " + c.policy +
                                          " --content '" + content.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    long knockOut = -1, press = -1, failed = -1, retry = -1;
    bool playsOn = false;
    for (size_t i = 0; i < r.trace.size(); ++i) {
      const nlohmann::json& e = r.trace[i];
      if (knockOut < 0 && Social(e, "fb_player_failed")) knockOut = static_cast<long>(i);
      if (knockOut < 0) continue;
      // The next fall is another offer's story (and after a few revives the bot gives up).
      if (static_cast<long>(i) > knockOut && Social(e, "fb_player_failed")) break;
      if (press < 0 && (Tapped(e, "ReviveButton") || Tapped(e, "CancelButton"))) press = static_cast<long>(i);
      if (failed < 0 && Social(e, "fb_level_failed")) failed = static_cast<long>(i);
      if (failed >= 0 && retry < 0 && Tapped(e, "RetryButton")) retry = static_cast<long>(i);
      if (e.value("event", "") == "probe" && e["state"]["Game"].value("state", "") == "Revive" &&
          e["state"]["UILevel"].value("shownPanel", "") == "PanelInGame" && press >= 0 && failed < 0) {
        playsOn = true;
      }
    }
    ASSERT_GE(knockOut, 0) << "the tower falls";
    if (c.pressed) {
      ASSERT_GE(press, 0);
      EXPECT_EQ(r.trace[static_cast<size_t>(press)].value("why", ""), c.pressed);
    } else {
      EXPECT_LT(press, 0) << "it lets the countdown run";
    }
    EXPECT_EQ(failed >= 0, c.fails);
    EXPECT_EQ(playsOn, !c.fails) << "a revive for the video, and play goes on";
    if (!c.fails) continue;
    const long from = c.pressed ? press : knockOut;
    const double lostIn = r.trace[static_cast<size_t>(failed)]["time"].get<double>() -
                          r.trace[static_cast<size_t>(from)]["time"].get<double>();
    EXPECT_GE(lostIn, c.earliest);
    EXPECT_LE(lostIn, c.latest);
    EXPECT_GE(retry, 0) << "the defeat panel's retry";
  }
}

// Six Titans round the tower: they bring it down again within seconds of each
// revive, far sooner than the bot can kill them all.
constexpr const char* kTowerRingedRound = R"({"name": "Arena", "children": [
    {"name": "PlayerStartPoint", "position": [0, 1, 0]},
    {"template": "Titan", "name": "TitanLeft", "position": [-12, 0, -28], "rotation": [0, 180, 0]},
    {"template": "Titan", "name": "TitanMiddle", "position": [0, 0, -24], "rotation": [0, 180, 0]},
    {"template": "Titan", "name": "TitanRight", "position": [12, 0, -28], "rotation": [0, 180, 0]},
    {"template": "Titan", "name": "TitanFarLeft", "position": [-24, 0, -40], "rotation": [0, 90, 0]},
    {"template": "Titan", "name": "TitanFarRight", "position": [24, 0, -40], "rotation": [0, 270, 0]},
    {"template": "Titan", "name": "TitanBack", "position": [0, 0, -56], "rotation": [0, 0, 0]}]})";

// Told to take every revive on a level it cannot win, the bot takes a few, then
// cancels the next offer: the level is lost and retried, and the retry has its
// own few revives.
TEST(LevelPanelsScenario, TakingEveryReviveItStopsAfterAFewALevelAndTheLevelIsLost) {
  scenario::TitansRun run;
  const auto content = scenario::ArenaContent(run, kTowerRingedRound, kBesiegers);
  const scenario::RunResult r = run.Run("--headless --bot --seed 1 --seconds 240 --bot-multiply none --bot-shop never "
                                        "--bot-revive accept --content '" + content.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  // What the bot pressed on each level played, in order, and whether that level was lost.
  struct Played {
    std::vector<std::string> pressed;
    bool lost = false;
  };
  std::vector<Played> levels;
  for (const nlohmann::json& e : r.trace) {
    if (e.value("event", "") == "level_start") levels.emplace_back();
    if (levels.empty()) continue;
    if (Tapped(e, "ReviveButton") || Tapped(e, "CancelButton")) levels.back().pressed.push_back(e.value("why", ""));
    if (Social(e, "fb_level_failed")) levels.back().lost = true;
  }
  // The bot may win a level now and then; the first one it loses tells the story.
  const auto lost = std::find_if(levels.begin(), levels.end(), [](const Played& p) { return p.lost; });
  ASSERT_NE(lost, levels.end()) << "a level is lost";
  // Three, as --bot-revive's help says.
  std::vector<std::string> expected(3, "ReviveButton");
  expected.emplace_back("CancelButton");
  EXPECT_EQ(lost->pressed, expected);
  ASSERT_NE(lost + 1, levels.end()) << "the lost level is retried";
  ASSERT_FALSE((lost + 1)->pressed.empty()) << "the retried level is played on";
  EXPECT_EQ((lost + 1)->pressed.front(), "ReviveButton") << "its revives are its own";
}

// A Titan straight ahead of the start that strikes the player whenever it stands
// near, and leaves the tower alone.
constexpr const char* kTitanAhead = R"({"name": "Arena", "children": [
    {"name": "PlayerStartPoint", "position": [0, 1, 0]},
    {"template": "Titan", "name": "Titan", "position": [0, 0, 20], "rotation": [0, 180, 0]}]})";
const nlohmann::json kStriker = {{"chanceAttackPlayer", 100},
                                 {"chanceMoveTowardTower", 0},
                                 {"chanceAttackTower", 0},
                                 {"idleTime", {{"min", 1}, {"max", 1.5}}}};

// The player, one blow from a knock-out, stands before the Titan, which is kept
// from walking, until the blow; on the revive offer it taps revive, and once play
// is back it stands behind the Titan (turned away) and taps the strike marker.
constexpr const char* kKnockOutReviveStrike =
    "0 wait Game.state = Play\n"
    "0 set PlayerController.run false\n"
    "0 set Titan:NavMeshAgent.speed 0\n"
    "0 set PlayerController.Health 25\n"
    "0 set Player:Node.localPosition [0, 1, 14]\n"
    "0 wait UILevel.shownPanel = PanelRevive\n"
    "2 tap @ReviveButton\n"
    "2 wait UILevel.shownPanel = PanelInGame\n"
    "2 set PlayerController.run false\n"
    "2 set Titan:Node.localRotation [0, 0, 0]\n"
    "2 set Player:Node.localPosition [0, 1, 2]\n"
    "3 tap @StrikeMarker\n";

TEST(LevelPanelsScenario, AKnockOutThenAReviveForAVideoThenAWin) {
  scenario::TitansRun run;
  const auto content = scenario::ArenaContent(run, kTitanAhead, kStriker);
  std::ofstream(run.dir() / "play.txt") << kKnockOutReviveStrike;
  const scenario::RunResult r =
      run.Run("--headless --seed 1 --scene LevelScene --seconds 60 --probe-every 0.5 --content '" + content.string() +
              "' --script '" + (run.dir() / "play.txt").string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  double knockOut = -1, reward = -1, won = -1;
  bool offeredForTheKnockOut = false;
  for (const nlohmann::json& e : r.trace) {
    const double t = e.value("time", 0.0);
    if (knockOut < 0 && Social(e, "fb_player_failed")) knockOut = t;
    if (knockOut >= 0 && reward < 0 && e.value("event", "") == "ads" && e.value("call", "") == "reward") reward = t;
    if (reward >= 0 && won < 0 && Social(e, "fb_level_completed")) won = t;
    if (knockOut >= 0 && reward < 0 && e.value("event", "") == "probe" &&
        e["state"]["UILevel"].value("shownPanel", "") == "PanelRevive") {
      offeredForTheKnockOut = e["state"]["UIPanelRevive"].value("dead", false);
    }
  }
  ASSERT_GE(knockOut, 0) << "the Titan knocks the player out";
  EXPECT_TRUE(offeredForTheKnockOut) << "the offer is the knocked-out player's";
  ASSERT_GT(reward, knockOut) << "a rewarded video revives it";
  ASSERT_GT(won, reward) << "and the revived player wins the level";
  for (const nlohmann::json& e : r.trace) {
    EXPECT_FALSE(Social(e, "fb_level_failed")) << "the level is never lost";
  }
}

TEST(LevelPanelsScenario, FromAnEmptyProfileItGoesFromLevelToLevelWithAnInterstitialOnTheFirstChangeThenEveryThird) {
  scenario::TitansRun run;
  // The besieged tower falls within seconds whatever the bot does, so each level
  // ends soon, lost and retried. No videos, so nothing restarts the count.
  const auto content = scenario::ArenaContent(run, kTowerUnderSiege, kBesiegers);
  const scenario::RunResult r = run.Run("--headless --bot --seed 1 --seconds 120 --bot-multiply none --bot-revive wait "
                                        "--bot-shop never --content '" + content.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  // Each level change: the tap, an interstitial or none, then the level loads again.
  std::vector<bool> interstitials;
  bool changing = false, shown = false;
  for (const nlohmann::json& e : r.trace) {
    if (Tapped(e, "NextLevelButton") || Tapped(e, "RetryButton")) {
      changing = true;
      shown = false;
    }
    if (changing && LogStarts(e, "Going to show manager interstitial")) shown = true;
    if (changing && LevelLoaded(e)) {
      interstitials.push_back(shown);
      changing = false;
    }
  }
  // The first change and two more shows three apart.
  ASSERT_GE(interstitials.size(), 7u) << "it plays on from level to level";
  for (size_t i = 0; i < interstitials.size(); ++i) {
    EXPECT_EQ(interstitials[i], i % 3 == 0) << "level change " << i + 1;
  }
}

TEST(LevelPanelsScenario, APanelPolicyThatIsNoneOfItsNamesOrComesWithoutTheBotIsRefused) {
  struct Case {
    const char* args;
    const char* message;
  } const cases[] = {
      {"--bot --bot-revive later", "--bot-revive: expected accept, cancel, wait or mixed, got 'later'"},
      {"--bot --bot-multiply x4", "--bot-multiply: expected none, x2, x3 or mixed, got 'x4'"},
      {"--bot-multiply x2", "--bot-multiply tells the bot what to do: give --bot too"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    scenario::TitansRun run;
    const scenario::RunResult r = run.Run(std::string("--headless --seconds 1 ") + c.args, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
