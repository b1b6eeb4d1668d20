#pragma once
// Local stand-in for the social network's SDK: initialisation, app activation and
// app events. What it would send goes to social_events.jsonl in the data folder
// and to the run trace. Tests can make its initialisation fail, and can make it
// cover and uncover the game as its own screens would.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

using SocialParam = std::variant<int, float, std::string>;
// Parameters in the order the game added them.
using SocialParams = std::vector<std::pair<std::string, SocialParam>>;

class SocialSdk {
 public:
  using InitCallback = std::function<void()>;
  using HideCallback = std::function<void(bool isGameShown)>;

  struct Record {
    std::string name;
    SocialParams params;
  };

  static bool IsInitialized();
  // Completes at once and calls `onInit`; keeps `onHide` for the SDK's own screens.
  static void Init(InitCallback onInit, HideCallback onHide = {});
  static void ActivateApp();
  static void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const SocialParams& params);

  // --- for tests and tools ---
  static void initSucceeds(bool succeeds);
  // The SDK shows (covering the game) or hides one of its screens.
  static void SimulateScreen(bool covering);
  // The latest app events sent during this run, in order, for tests.
  static const std::vector<Record>& sent();
  static int activations();
  static void Reset();
};

}  // namespace sdk
