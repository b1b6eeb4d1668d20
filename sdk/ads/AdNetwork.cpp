/*
 * Plays the part of an ad network according to its settings: requests change state at once, but
 * their answers are queued and reach the game when Pump runs. An interstitial goes through a load,
 * a countdown in Pump and a show; a video needs just Init and a fill that serves ads. Showing
 * opens an AdPage, which reports back its reward, clicks and closing. From opening to closing,
 * pageOpen_ turns down a second show.
 */
#include "sdk/ads/AdNetwork.h"

#include <fstream>
#include <utility>

#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdNetworkEvents.h"
#include "sdk/ads/AdPage.h"
#include "sdk/support/EventFile.h"
#include "sdk/support/RecentRecords.h"

namespace sdk {

namespace {

// One table serves both directions, so a name written by AdFillName can be read back by
// ParseAdFill. A new fill needs its row here.
constexpr std::pair<AdFill, const char*> kFillNames[] = {{AdFill::Fill, "fill"},
                                                         {AdFill::NoFill, "nofill"},
                                                         {AdFill::LoadFail, "fail"},
                                                         {AdFill::ShowFail, "showfail"},
                                                         {AdFill::Skip, "skip"}};

const char* FormatName(AdFormat format) { return format == AdFormat::Interstitial ? "interstitial" : "rewarded_video"; }

// ShowFail and Skip count as serving, because their trouble begins after a successful load.
bool ServesAds(AdFill fill) { return fill == AdFill::Fill || fill == AdFill::ShowFail || fill == AdFill::Skip; }

}  // namespace

const char* AdFillName(AdFill fill) {
  for (const auto& [value, name] : kFillNames) {
    if (value == fill) return name;
  }
  return "fill";
}

std::optional<AdFill> ParseAdFill(std::string_view name) {
  for (const auto& [value, text] : kFillNames) {
    if (name == text) return value;
  }
  return std::nullopt;
}

AdNetwork& AdNetwork::Agent() {
  static AdNetwork agent;
  return agent;
}

bool AdNetwork::LoadSettings(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) return true;
  // Exceptions are off: malformed text yields a discarded value, which the object test below turns
  // into an error.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    error = file + ": not a JSON object";
    return false;
  }
  // Fields are read into a copy that replaces settings_ after the last one passes, so a bad field
  // leaves the current settings whole. Fields absent from the file keep their current values.
  AdNetworkSettings s = settings_;
  for (const auto& item : j.items()) {
    // Named, not a structured binding: the browser build's clang 14 cannot
    // capture a binding in the lambda below.
    const std::string& key = item.key();
    const nlohmann::json& value = item.value();
    const auto number = [&](float& out) {
      // Negative numbers are refused and zero is accepted; on refusal the target is left
      // unchanged.
      if (!value.is_number() || value.get<double>() < 0) return false;
      out = value.get<float>();
      return true;
    };
    bool ok = false;
    if (key == "fill") {
      const auto fill = value.is_string() ? ParseAdFill(value.get<std::string>()) : std::nullopt;
      ok = fill.has_value();
      if (ok) s.fill = *fill;
    } else if (key == "loadSeconds") {
      ok = number(s.loadSeconds);
    } else if (key == "interstitialSeconds") {
      ok = number(s.interstitialSeconds);
    } else if (key == "videoSeconds") {
      ok = number(s.videoSeconds);
    } else if (key == "skipSeconds") {
      ok = number(s.skipSeconds);
    } else if (key == "autoClose") {
      ok = value.is_boolean();
      if (ok) s.autoClose = value.get<bool>();
    } else {
      error = file + ": unknown field \"" + key + "\"";
      return false;
    }
    if (!ok) {
      error = file + ": field \"" + key + "\" has a bad value " + value.dump();
      return false;
    }
  }
  settings_ = s;
  return true;
}

void AdNetwork::Record(nlohmann::json fields) {
  fields["service"] = "adnetwork";
  AppendEvent("ads.jsonl", "ads", fields);
  // Comes last because it moves the record away, after the event file has been given it.
  Remember(sent_, std::move(fields));
}

void AdNetwork::ValidateIntegration() { engine::Log::Info("AdNetwork: integration is valid"); }

void AdNetwork::SetUserId(const std::string& id) { Record({{"call", "set_user"}, {"user", id}}); }

void AdNetwork::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  nlohmann::json unitNames = nlohmann::json::array();
  for (AdUnit unit : units) unitNames.push_back(unit == AdUnit::Interstitial ? "interstitial" : "rewarded_video");
  Record({{"call", "init"}, {"appKey", appKey}, {"units", unitNames}, {"fill", AdFillName(settings_.fill)}});
  initialized_ = true;
  const bool available = ServesAds(settings_.fill);
  // The answer is fixed now and delivered by a later Pump, so the game may subscribe after calling
  // Init.
  Post([available](AdNetworkEvents& e) { e.rewardedVideoAvailabilityChanged.Invoke(available); });
}

void AdNetwork::OnApplicationPause(bool paused) {
  paused_ = paused;
  Record({{"call", paused ? "pause" : "resume"}});
}

void AdNetwork::LoadInterstitial() {
  // A new load gives up an interstitial that was already waiting and restarts the countdown.
  interstitialReady_ = false;
  loadLeft_ = settings_.loadSeconds;
}

void AdNetwork::ShowInterstitial() {
  // A show without a loaded ad, or over an open page, fails through an event. A loaded ad stays
  // ready in the second case.
  if (!interstitialReady_ || pageOpen_) {
    Post([](AdNetworkEvents& e) { e.interstitialShowFailed.Invoke({kNoFillCode, "No ads to show"}); });
    return;
  }
  // One load pays for one attempt to show, even a failed one, so the game must load again
  // afterwards.
  interstitialReady_ = false;
  if (settings_.fill == AdFill::ShowFail) {
    Record({{"call", "show_failed"}, {"format", FormatName(AdFormat::Interstitial)}});
    Post([](AdNetworkEvents& e) { e.interstitialShowFailed.Invoke({kShowFailCode, "Show failed"}); });
    return;
  }
  OpenPage(AdFormat::Interstitial);
  Post([](AdNetworkEvents& e) { e.interstitialShown.Invoke(); });
}

bool AdNetwork::IsRewardedVideoAvailable() const { return initialized_ && ServesAds(settings_.fill); }

void AdNetwork::ShowRewardedVideo() {
  // No load is needed for a video, so nothing is used up here and the next one can be shown once
  // the page has closed.
  if (!IsRewardedVideoAvailable() || pageOpen_) {
    Post([](AdNetworkEvents& e) { e.rewardedVideoShowFailed.Invoke({kNoFillCode, "No ads to show"}); });
    return;
  }
  if (settings_.fill == AdFill::ShowFail) {
    Record({{"call", "show_failed"}, {"format", FormatName(AdFormat::RewardedVideo)}});
    Post([](AdNetworkEvents& e) { e.rewardedVideoShowFailed.Invoke({kShowFailCode, "Show failed"}); });
    return;
  }
  OpenPage(AdFormat::RewardedVideo);
  Post([](AdNetworkEvents& e) {
    e.rewardedVideoOpened.Invoke();
    e.rewardedVideoStarted.Invoke();
  });
}

void AdNetwork::OpenPage(AdFormat format) {
  pageOpen_ = true;
  Record({{"call", "impression"}, {"format", FormatName(format)}});
  engine::SceneObject& page = engine::EngineView::Current().CreateObject(AdPage::kObjectName);
  // Keeps the page through a scene change, so the ad is not cut short by it.
  page.DontDestroyOnLoad();
  page.AddComponent<AdPage>(format, settings_);
}

void AdNetwork::Pump(AdNetworkEvents& events, float realSeconds) {
  // loadLeft_ is both timer and flag: 0.5 s at 0.2 s a frame goes 0.3, 0.1, -0.1, and the load
  // ends in the third frame. A pause holds the countdown but not the queued notifications below.
  if (loadLeft_ >= 0 && !paused_) {
    loadLeft_ -= realSeconds;
    if (loadLeft_ < 0) {
      if (ServesAds(settings_.fill)) {
        interstitialReady_ = true;
        Post([](AdNetworkEvents& e) { e.interstitialReady.Invoke(); });
      } else {
        const AdError error = settings_.fill == AdFill::NoFill ? AdError{kNoFillCode, "No ads to show"}
                                                               : AdError{kLoadFailCode, "Server response failed"};
        Record({{"call", "load_failed"}, {"format", FormatName(AdFormat::Interstitial)}, {"code", error.code}});
        Post([error](AdNetworkEvents& e) { e.interstitialLoadFailed.Invoke(error); });
      }
    }
  }
  // A handler may ask for more (a new load): those wait for the next pump.
  std::vector<Notification> due;
  // Swapping empties queue_ before any handler runs, so a handler that posts does not disturb the
  // vector being walked.
  due.swap(queue_);
  for (auto& notify : due) notify(events);
}

void AdNetwork::VideoCompleted() {
  Record({{"call", "reward"}, {"format", FormatName(AdFormat::RewardedVideo)}, {"placement", "DefaultRewardedVideo"}});
  // AdPage calls this before PageClosed, so the game hears of the reward ahead of the closing.
  Post([](AdNetworkEvents& e) {
    e.rewardedVideoEnded.Invoke();
    e.rewardedVideoRewarded.Invoke("DefaultRewardedVideo");
  });
}

void AdNetwork::PageClicked(AdFormat format) {
  Record({{"call", "click"}, {"format", FormatName(format)}});
  if (format == AdFormat::Interstitial) Post([](AdNetworkEvents& e) { e.interstitialClicked.Invoke(); });
}

void AdNetwork::PageClosed(AdFormat format, bool rewarded, float watchedSeconds) {
  // Cleared before the closed event is delivered, so a handler of that event can already show the
  // next ad.
  pageOpen_ = false;
  Record({{"call", "close"}, {"format", FormatName(format)}, {"rewarded", rewarded}, {"seconds", watchedSeconds}});
  if (format == AdFormat::Interstitial) {
    Post([](AdNetworkEvents& e) { e.interstitialClosed.Invoke(); });
  } else {
    Post([](AdNetworkEvents& e) { e.rewardedVideoClosed.Invoke(); });
  }
}

// The settings return to their defaults too, and notifications still queued are dropped
// undelivered.
void AdNetwork::Reset() { *this = AdNetwork{}; }

}  // namespace sdk
