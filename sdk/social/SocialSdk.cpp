/*
 * Holds the initialisation result, the hide callback, recent app events and an activation count in
 * one process-wide state, and logs the calls to social_events.jsonl. Init stores the callback that
 * SimulateScreen later invokes.
 */
#include "sdk/social/SocialSdk.h"

#include "sdk/support/EventFile.h"
#include "sdk/support/RecentRecords.h"

namespace sdk {

namespace {
struct State {
  bool initialized = false;
  bool initSucceeds = true;
  SocialSdk::HideCallback onHide;
  std::vector<SocialSdk::Record> sent;
  int activations = 0;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool SocialSdk::IsInitialized() { return S().initialized; }

void SocialSdk::Init(InitCallback onInit, HideCallback onHide) {
  // Takes the outcome set beforehand through initSucceeds(); changing that later has no effect
  // until the next Init.
  S().initialized = S().initSucceeds;
  // An empty callback leaves an earlier one in place.
  if (onHide) S().onHide = std::move(onHide);
  AppendEvent("social_events.jsonl", "analytics",
              {{"service", "social"}, {"call", "init"}, {"initialized", S().initialized}});
  // Runs after a failed initialisation too, so the callback has to ask IsInitialized().
  if (onInit) onInit();
}

void SocialSdk::ActivateApp() {
  ++S().activations;
  AppendEvent("social_events.jsonl", "analytics", {{"service", "social"}, {"call", "activateApp"}});
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const SocialParams& params) {
  Remember(S().sent, SocialSdk::Record{name, params});
  nlohmann::json p = nlohmann::json::object();
  for (const auto& entry : params) {
    // Each value keeps its own type, so an int stays a JSON integer. A repeated name keeps its
    // last value here, while the record above holds both.
    std::visit([&p, &entry](const auto& v) { p[entry.first] = v; }, entry.second);
  }
  nlohmann::json fields = {{"service", "social"}, {"call", "appEvent"}, {"name", name}, {"parameters", p}};
  fields["valueToSum"] = valueToSum ? nlohmann::json(*valueToSum) : nlohmann::json(nullptr);
  AppendEvent("social_events.jsonl", "analytics", fields);
}

void SocialSdk::initSucceeds(bool succeeds) { S().initSucceeds = succeeds; }

void SocialSdk::SimulateScreen(bool covering) {
  // The callback takes "is the game shown", hence the inversion: covering = true passes false.
  if (S().onHide) S().onHide(!covering);
}

const std::vector<SocialSdk::Record>& SocialSdk::sent() { return S().sent; }
int SocialSdk::activations() { return S().activations; }
void SocialSdk::Reset() { S() = State{}; }

}  // namespace sdk
