#pragma once
// Local stand-in for the game analytics service: it accepts the calls the game
// makes and appends what it would send to analytics.jsonl in the data folder (and
// to the run trace), so the events can be checked without a network.

#include <string>
#include <vector>

namespace sdk {

enum class ProgressionStatus { Start, Complete, Fail };

const char* ProgressionStatusName(ProgressionStatus status);

class GameAnalyticsSdk {
 public:
  struct Record {
    ProgressionStatus status;
    std::string progression;
  };

  static void Initialize();
  static bool initialized();
  static void AddProgressionEvent(ProgressionStatus status, const std::string& progression);

  // The latest of what was sent during this run, in order, for tests.
  static const std::vector<Record>& sent();
  static void Reset();
};

}  // namespace sdk
