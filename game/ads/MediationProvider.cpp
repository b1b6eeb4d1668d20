/*
 * Bridges the SDK's callbacks and the routines AdManager waits on. Start creates the event
 * dispatcher if needed, initializes the SDK once per provider and subscribes; after that the
 * routines raise a flag, call the SDK and poll each frame until a callback lowers the flag. The
 * availability flags and the dispatcher are static, shared by all providers in the process, while
 * the loading and showing flags belong to one provider. A video counts as rewarded when the SDK
 * says so, and also when it fails to show or does not open in time.
 */
#include "game/ads/MediationProvider.h"

#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "sdk/ads/AdNetwork.h"

namespace {

const char* Bool(bool value) { return value ? "True" : "False"; }

sdk::AdNetwork& Agent() { return sdk::AdNetwork::Agent(); }

}  // namespace

void MediationProvider::Start() {
  // The Ref is checked as well as `started`: the flag outlives a dispatcher destroyed with its
  // object, and a new one must then be made.
  if (!started || !dispatcher_) {
    // Under the manager's object, so it lives as long as the manager does.
    engine::SceneObject& object =
        engine::EngineView::Current().CreateObject("AdNetworkEvents", &host_.sceneObject().scene());
    object.node().SetParent(&host_.sceneObject().node(), false);
    dispatcher_ = object.AddComponent<sdk::AdNetworkEvents>();
    started = true;
  }
  Agent().ValidateIntegration();
  // A second Start on the same provider gets only this far, so the handlers are not subscribed
  // twice.
  if (initialized_) return;
  engine::Log::Info(std::string("MediationProvider: initializing ") + kSdkName);
  engine::Log::Info(std::string("MediationProvider: setting the user id of ") + kSdkName);
  engine::Device* device = engine::Device::Of(host_.sceneObject().engine());
  Agent().SetUserId(device ? device->uniqueIdentifier() : std::string());
  const bool android = engine::Device::platformName() == "Android";
  Agent().Init(android ? keyAndroid : keyiOS, {sdk::AdUnit::RewardedVideo, sdk::AdUnit::Interstitial});
  initialized_ = true;
  engine::Log::Info(std::string("MediationProvider: adding the events of ") + kSdkName);
  Subscribe(*dispatcher_);
}

void MediationProvider::Subscribe(sdk::AdNetworkEvents& e) {
  e.interstitialReady.Subscribe(host_, [this] {
    loadingIS_ = false;
    eventISAvailable = true;
    engine::Log::Info("Interstitial ready");
  });
  e.interstitialLoadFailed.Subscribe(host_, [this](const sdk::AdError& error) {
    loadingIS_ = false;
    engine::Log::Info("Interstitial failed " + std::to_string(error.code) + " " + error.description);
    eventISAvailable = false;
  });
  e.interstitialShown.Subscribe(host_, [this] { ShowedIS(true); });
  e.interstitialShowFailed.Subscribe(host_, [this](const sdk::AdError&) { showingIs_ = false; });
  e.interstitialClicked.Subscribe(host_, [this] { showingIs_ = false; });
  e.interstitialClosed.Subscribe(host_, [this] { showingIs_ = false; });
  e.rewardedVideoOpened.Subscribe(host_, [this] {
    ShowedVR(true);
    engine::Log::Info("Rewarded video opened");
  });
  e.rewardedVideoRewarded.Subscribe(host_, [this](const std::string&) {
    GotReward(true);
    engine::Log::Info("Rewarded video rewarded at frame " + std::to_string(engine::Time::frameCount()));
  });
  e.rewardedVideoClosed.Subscribe(host_, [this] {
    showingVideo_ = false;
    engine::Log::Info("Rewarded video closed");
  });
  e.rewardedVideoShowFailed.Subscribe(host_, [this](const sdk::AdError& error) {
    engine::Log::Info("Rewarded video show failed: " + error.description);
    // A video that was asked for and then failed is not the player's fault.
    if (showingVideo_) {
      showingVideo_ = false;
      GotReward(true);
    }
    // Only this code marks videos as unavailable; after other failures the last reported
    // availability stands.
    if (error.code == kNoVideoErrorCode) eventVRAvailable = false;
  });
  e.rewardedVideoAvailabilityChanged.Subscribe(host_, [](bool available) {
    eventVRAvailable = available;
    engine::Log::Info(std::string("Rewarded video available: ") + Bool(available));
  });
  e.rewardedVideoStarted.Subscribe(host_, [] { engine::Log::Info("Rewarded video started"); });
  e.rewardedVideoEnded.Subscribe(
      host_, [] { engine::Log::Info("Rewarded video ended at frame " + std::to_string(engine::Time::frameCount())); });
}

bool MediationProvider::DeviceOnline() {
  return engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool MediationProvider::ISAvailable() const { return initialized_ && connection_() && eventISAvailable; }

bool MediationProvider::VRAvailable() const {
  // Asked up front rather than inside the return, so the log line can report it even when another
  // condition fails.
  const bool connection = connection_();
  engine::Log::Info(std::string("Getting availability: initialized? ") + Bool(initialized_) + " connection? " +
                    Bool(connection) + " videoAvailable? " + Bool(eventVRAvailable));
  return initialized_ && connection && eventVRAvailable;
}

engine::Routine MediationProvider::ShowInterstitial() {
  engine::Log::Info("Going to show interstital");
  ShowedIS(false);
  // Raised before the load call, so an answer that arrives during the call is not overwritten and
  // the loop below still ends.
  loadingIS_ = true;
  Agent().LoadInterstitial();
  int counter = 0;
  // No time-out: the network always answers a load, ready or failed.
  while (loadingIS_) {
    co_await engine::NextFrame{};
    ++counter;
    if (counter % kWaitLogFrames == 0) {
      engine::Log::Info(std::string("waiting for interstitial ") + Bool(Agent().IsInterstitialReady()));
    }
  }
  // The load's answer has just set this flag: after a failure nothing is shown and the routine
  // ends.
  if (!eventISAvailable) co_return;
  showingIs_ = true;
  Agent().ShowInterstitial();
  while (showingIs_) co_await engine::NextFrame{};
}

engine::Routine MediationProvider::ShowVideo() {
  ShowedVR(false);
  // Cleared before the availability check, so a request that cannot start reads as unrewarded and
  // AdManager calls onFailure.
  GotReward(false);
  if (!VRAvailable()) co_return;
  showingVideo_ = true;
  Agent().ShowRewardedVideo();
  const float requested = engine::Time::realtimeSinceStartup();
  for (;;) {
    if (!showingVideo_) {
      // One more frame after the close, in which a reward notification can still arrive before
      // AdManager reads GotReward.
      co_await engine::NextFrame{};
      co_return;
    }
    // A video that never opens is not held against the player.
    if (engine::Time::realtimeSinceStartup() - requested > kOpenTimeoutSeconds && !ShowedVR()) {
      // Requested at 10.0 s and still unopened at 12.1 s, the request ends as rewarded; once
      // ShowedVR is true this time limit no longer applies.
      GotReward(true);
      co_await engine::NextFrame{};
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void MediationProvider::OnPause() { Agent().OnApplicationPause(true); }

void MediationProvider::OnResume() { Agent().OnApplicationPause(false); }
