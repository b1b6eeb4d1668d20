#pragma once
// Local stand-in for the ad mediation SDK. It answers the calls the game makes,
// shows its interstitial and rewarded-video pages in the game's own window, and
// delivers its notifications through the dispatcher object the game creates
// (AdNetworkEvents) on the main loop, as the phone SDK does. What a network
// would be told (impressions, rewards, clicks) goes to ads.jsonl in the data
// folder and to the trace. How it fills is a setting, so every ad path of the
// game can be played: fill, no fill, load failure, show failure, skipped.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

class AdNetworkEvents;

// What the network does with every request.
enum class AdFill {
  Fill,      // ads load, show and reward when watched to the end
  NoFill,    // nothing to show: interstitials fail to load, no video is available
  LoadFail,  // the network errs: interstitials fail to load, no video is available
  ShowFail,  // ads load, but showing one fails
  Skip,      // ads show, and the viewer closes each before it is over
};
const char* AdFillName(AdFill fill);
std::optional<AdFill> ParseAdFill(std::string_view name);

struct AdNetworkSettings {
  AdFill fill = AdFill::Fill;
  float loadSeconds = 0.5f;          // an interstitial's load, in real seconds
  float interstitialSeconds = 3.0f;  // until an interstitial may be closed
  float videoSeconds = 6.0f;         // a rewarded video's length
  float skipSeconds = 1.0f;          // when a skipping viewer closes the page
  // Closes each page as soon as it may be closed: runs with nobody at the screen.
  bool autoClose = false;
};

struct AdError {
  int code = 0;
  std::string description;
};

enum class AdFormat { Interstitial, RewardedVideo };
enum class AdUnit { RewardedVideo, Interstitial };

class AdNetwork {
 public:
  static constexpr int kNoFillCode = 509;
  static constexpr int kLoadFailCode = 510;
  static constexpr int kShowFailCode = 1023;

  // The SDK's agent: the one network of the process.
  static AdNetwork& Agent();

  void Configure(const AdNetworkSettings& settings) { settings_ = settings; }
  const AdNetworkSettings& settings() const { return settings_; }
  // Reads settings from a JSON object file ({"fill": "nofill", "videoSeconds": 3, ...});
  // a missing file keeps the current ones. False with `error` naming the file and field.
  bool LoadSettings(const std::string& file, std::string& error);

  // --- what the game calls ---
  void ValidateIntegration();
  void SetUserId(const std::string& id);
  void Init(const std::string& appKey, const std::vector<AdUnit>& units);
  bool initialized() const { return initialized_; }
  void OnApplicationPause(bool paused);
  bool paused() const { return paused_; }
  void LoadInterstitial();
  bool IsInterstitialReady() const { return interstitialReady_; }
  void ShowInterstitial();
  bool IsRewardedVideoAvailable() const;
  void ShowRewardedVideo();

  // --- the dispatcher and the pages ---
  // Advances pending loads and hands queued notifications to `events`.
  void Pump(AdNetworkEvents& events, float realSeconds);
  // A page was closed; `rewarded` when its video ran to the end.
  void PageClosed(AdFormat format, bool rewarded, float watchedSeconds);
  void PageClicked(AdFormat format);
  void VideoCompleted();
  // Whether a page of the network is on screen.
  bool pageOpen() const { return pageOpen_; }

  // The latest of what would have been sent during this run, in order, for tests.
  const std::vector<nlohmann::json>& sent() const { return sent_; }
  // Back to a fresh process (tests).
  void Reset();

 private:
  using Notification = std::function<void(AdNetworkEvents&)>;
  void Post(Notification notification) { queue_.push_back(std::move(notification)); }
  void Record(nlohmann::json fields);
  void OpenPage(AdFormat format);

  AdNetworkSettings settings_;
  bool initialized_ = false;
  bool paused_ = false;
  bool interstitialReady_ = false;
  bool pageOpen_ = false;
  float loadLeft_ = -1;  // < 0: no load pending
  std::vector<Notification> queue_;
  std::vector<nlohmann::json> sent_;
};

}  // namespace sdk
