#pragma once
// The command line of the `titans` executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/BotPanels.h"

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<double> seconds;
  std::optional<long long> frames;
  // Stop once this many levels have been played: when the next one starts.
  std::optional<long long> levels;
  std::string dataDir;     // empty: the default data folder
  std::string contentDir;  // empty: the content folder the game was built with
  std::uint32_t seed = 0;
  bool seedGiven = false;
  std::string scene = "LoaderScene";
  float fixedDt = 1.0f / 60.0f;
  // Given on the command line: a windowed run steps by it as well, instead of the real clock.
  bool fixedDtGiven = false;
  std::string tracePath;
  std::optional<double> probeEvery;
  int width = 1080;
  int height = 1920;
  bool sizeGiven = false;
  std::string scriptPath;
  bool bot = false;  // the built-in player plays instead of a person or a script
  BotPanelsPolicy botPanels;  // what the built-in player takes on the level's panels
  std::string botShop = "sometimes";  // whether the bot buys power-ups: never, sometimes or always
  std::string recordPath;
  std::string screenshotPath;
  double screenshotAt = 0.0;
  // How the local ad network fills: fill, nofill, fail, showfail or skip; empty keeps
  // what ads.json in the data folder says (else fill).
  std::string adFill;
  bool inspector = false;  // open the inspector at start (F1 toggles it)

  // `titans prefs ...`: the preferences tool instead of the game.
  bool prefsCommand = false;
  std::vector<std::string> prefsArgs;
};

// Throws std::invalid_argument with a message for the user on a bad command line.
Options ParseOptions(int argc, char** argv);
const char* UsageText();
