// The built-in player through the screens around play, headless: from an empty
// profile it presses the first-run menu's play and both tutorial pages into the
// first level, wins it, and on the next level's start screen buys a power-up and
// plays; a returning player's start screen it shops on as its policy says, for
// coins or, when they run short, for a rewarded video, and then plays.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/scenario/RunTitans.h"

namespace {

// What the trace tells of the run, one line per step: the bot's taps on screens
// and panels (not its throws in the fight), the scenes loaded, purchases, saves
// and the levels' starts, up to the start of `lastLevel`.
std::vector<std::string> Story(const scenario::RunResult& r, const std::string& lastLevel) {
  std::vector<std::string> story;
  for (const nlohmann::json& e : r.trace) {
    const std::string event = e.value("event", "");
    const std::string text = e.value("text", "");
    if (event == "bot" && e.value("gesture", "") == "tap") {
      const std::string why = e.value("why", "");
      const bool fight = why.find("prop") != std::string::npos || why.find("weak spot") != std::string::npos ||
                         why.find("blow") != std::string::npos || why.find("corner") != std::string::npos;
      if (!fight) story.push_back("tap " + why);
    } else if (event == "scene_loaded") {
      story.push_back("scene " + e.value("scene", ""));
    } else if (event == "log" && (text.rfind("Power-up ", 0) == 0 || text.rfind("USER SAVED", 0) == 0)) {
      story.push_back(text.substr(0, text.find(" Playtime")));
    } else if (event == "analytics" && e.value("status", "") == "Start") {
      story.push_back("level " + e.value("progression", "") + " started");
      if (e.value("progression", "") == lastLevel) break;
    }
  }
  return story;
}

TEST(BotMenusScenario, FromAnEmptyProfileTheBotPlaysTheFirstRunMenuTheTutorialALevelAndTheNextStartScreen) {
  scenario::TitansRun run;
  const scenario::RunResult r = run.Run("--headless --bot --bot-shop always --seed 1 --seconds 150");
  ASSERT_EQ(r.status, 0) << r.output;
  // What the level's win saves is the panels' business; the shop's save takes the
  // price off the balance the panels left.
  std::vector<std::string> story = Story(r, "2");
  // Which power-up the seed picks is the seed's; its price must come off the balance.
  int before = -1, after = -1, price = -1;
  std::string bought, tapped;
  for (std::string& line : story) {
    if (line.rfind("tap buy ", 0) == 0) {
      tapped = line.substr(8);
      line = "tap buy a power-up";
    } else if (line.rfind("Power-up ", 0) == 0) {
      const size_t at = line.find(" bought for ");
      bought = line.substr(9, at - 9);
      price = std::stoi(line.substr(at + 12));
      line = "Power-up bought for coins";
    }
    if (line.rfind("USER SAVED: Currency: ", 0) != 0) continue;
    before = after;
    after = std::stoi(line.substr(22));
    line = "USER SAVED";
  }
  const std::vector<std::string> expected = {
      "scene LoaderScene", "scene MainMenuScene", "tap the first-run menu's play", "scene UITutorialScene",
      "tap the tutorial's next", "tap the tutorial's next", "scene LevelScene", "scene UILevelScene",
      // The first level starts at once from the tutorial.
      "level 1 started", "USER SAVED", "tap MultiplyX2Button", "USER SAVED", "tap MultiplyX3Button", "USER SAVED",
      "tap NextLevelButton", "scene LevelScene", "scene UILevelScene",
      // The next one waits behind its start screen, whose shop sells for coins.
      "tap buy a power-up", "USER SAVED", "Power-up bought for coins", "tap the start screen's play",
      "level 2 started"};
  EXPECT_EQ(story, expected);
  const std::map<std::string, int> prices = {{"Gravity", 100}, {"HookPower", 150}, {"Invulnerability", 250}};
  EXPECT_EQ(bought, tapped) << "the power-up tapped is the one bought";
  ASSERT_TRUE(prices.count(bought)) << bought;
  EXPECT_EQ(price, prices.at(bought));
  EXPECT_EQ(after, before - price) << "the price off the balance";
}

TEST(BotMenusScenario, OnAStartScreenTheBotShopsAsItsPolicySaysThenPlays) {
  struct Case {
    const char* policy;
    int coins;
    std::vector<std::string> story;
  } const cases[] = {
      {"never", 500, {"tap the start screen's play", "level 3 started"}},
      // The coins pay: the balance goes down by the price and is saved at once.
      {"always", 500,
       {"tap buy Gravity", "USER SAVED: Currency: 400", "Power-up Gravity bought for 100 coins",
        "tap the start screen's play", "level 3 started"}},
      // Short of coins, a rewarded video pays and the balance stays.
      {"always", 50,
       {"tap buy Gravity", "Power-up Gravity bought with a video", "tap the start screen's play",
        "level 3 started"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.policy) + " with " + std::to_string(c.coins) + " coins");
    scenario::TitansRun run;
    ASSERT_EQ(run.Run("prefs set user_level 3", false).status, 0);
    ASSERT_EQ(run.Run("prefs set user_currency " + std::to_string(c.coins), false).status, 0);
    const scenario::RunResult r =
        run.Run(std::string("--headless --bot --seed 1 --ads fill --seconds 12 --bot-shop ") + c.policy);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> story = Story(r, "3");
    ASSERT_GE(story.size(), 3u) << r.output;
    EXPECT_EQ(std::vector<std::string>(story.begin(), story.begin() + 3),
              (std::vector<std::string>{"scene LoaderScene", "scene LevelScene", "scene UILevelScene"}));
    EXPECT_EQ(std::vector<std::string>(story.begin() + 3, story.end()), c.story);
  }
}

TEST(BotMenusScenario, AShopPolicyThatIsNoneOfTheThreeIsRefused) {
  scenario::TitansRun run;
  const scenario::RunResult r = run.Run("--headless --bot --bot-shop often --seconds 1", false);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--bot-shop: expected never, sometimes or always, got 'often'"), std::string::npos)
      << r.output;
}

}  // namespace
