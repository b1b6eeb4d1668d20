/*
 * Keeps one process-wide state and sends each progression event two ways: to a bounded list in
 * memory that sent() reads back, and to analytics.jsonl as a JSON line.
 */
#include "sdk/analytics/GameAnalyticsSdk.h"

#include "engine/core/Trace.h"
#include "sdk/support/EventFile.h"
#include "sdk/support/RecentRecords.h"

namespace sdk {

namespace {
struct State {
  bool initialized = false;
  std::vector<GameAnalyticsSdk::Record> sent;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Start";
}

void GameAnalyticsSdk::Initialize() {
  S().initialized = true;
  AppendEvent("analytics.jsonl", "analytics", {{"service", "gameanalytics"}, {"call", "initialize"}});
}

bool GameAnalyticsSdk::initialized() { return S().initialized; }

void GameAnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
  // With 512 records held, the oldest 256 go before this one is added, leaving 257.
  Remember(S().sent, GameAnalyticsSdk::Record{status, progression});
  AppendEvent("analytics.jsonl", "analytics",
              {{"service", "gameanalytics"},
               {"call", "progression"},
               {"status", ProgressionStatusName(status)},
               {"progression", progression}});
}

const std::vector<GameAnalyticsSdk::Record>& GameAnalyticsSdk::sent() { return S().sent; }

// Assigns in place, so a reference from sent() stays valid but shows an empty list.
void GameAnalyticsSdk::Reset() { S() = State{}; }

}  // namespace sdk
