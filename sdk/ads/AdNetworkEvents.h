#pragma once
// The ad network's event-dispatch component: the game puts one on an object that
// survives scene loads and subscribes to its notifications; every frame it lets
// the network advance and delivers what the network has to say.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "sdk/ads/AdNetwork.h"

namespace sdk {

class AdNetworkEvents : public engine::Component {
 public:
  engine::Event<> interstitialReady;
  engine::Event<const AdError&> interstitialLoadFailed;
  engine::Event<> interstitialShown;
  engine::Event<const AdError&> interstitialShowFailed;
  engine::Event<> interstitialClicked;
  engine::Event<> interstitialClosed;
  engine::Event<> rewardedVideoOpened;
  engine::Event<const std::string&> rewardedVideoRewarded;  // the placement's name
  engine::Event<> rewardedVideoClosed;
  engine::Event<const AdError&> rewardedVideoShowFailed;
  engine::Event<bool> rewardedVideoAvailabilityChanged;
  engine::Event<> rewardedVideoStarted;
  engine::Event<> rewardedVideoEnded;

  void Update() override;
};

}  // namespace sdk
