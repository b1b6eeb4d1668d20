#pragma once
// The ad provider of the shipped game: it drives the ad mediation SDK (here the
// local ad network) and turns the SDK's notifications into the flags its
// interstitial and rewarded-video routines wait on.

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdProvider.h"
#include "sdk/ads/AdNetworkEvents.h"

class MediationProvider : public AdProvider {
 public:
  // The network's app keys, settings of the build.
  static constexpr const char* keyAndroid = "85460dcd";
  static constexpr const char* keyiOS = "8545d445";
  static constexpr const char* kSdkName = "LocalAdNetwork";
  // A video that has not opened this long after the request counts as watched.
  static constexpr float kOpenTimeoutSeconds = 2.0f;
  // How often the wait for an interstitial says it is still waiting.
  static constexpr int kWaitLogFrames = 100;
  // The network's code for a rewarded video it cannot show at all.
  static constexpr int kNoVideoErrorCode = 520;

  // The SDK's dispatcher exists (made once per process, unless it went with its engine).
  static inline bool started = false;
  static inline bool eventISAvailable = false;
  static inline bool eventVRAvailable = false;

  // Whether the device is online, asked by the availability checks.
  using Connection = std::function<bool()>;
  static bool DeviceOnline();

  // `host` owns the subscriptions to the SDK's notifications: they end with it.
  explicit MediationProvider(engine::Component& host, Connection connection = &DeviceOnline)
      : host_(host), connection_(std::move(connection)) {}

  void Start() override;
  engine::Routine ShowInterstitial() override;
  bool VRAvailable() const override;
  bool ISAvailable() const override;
  engine::Routine ShowVideo() override;
  void OnPause() override;
  void OnResume() override;

  bool initialized() const { return initialized_; }
  bool showingVideo() const { return showingVideo_; }
  bool showingIs() const { return showingIs_; }
  bool loadingIS() const { return loadingIS_; }

 private:
  void Subscribe(sdk::AdNetworkEvents& events);

  static inline engine::Ref<sdk::AdNetworkEvents> dispatcher_;
  engine::Component& host_;
  Connection connection_;
  bool initialized_ = false;
  bool showingVideo_ = false;
  bool showingIs_ = false;
  bool loadingIS_ = false;
};
