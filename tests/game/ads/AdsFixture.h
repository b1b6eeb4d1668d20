#pragma once
// A real engine with the UI (headless), the audio listener and an AdManager over
// the local ad network, with short ads so a whole one plays in a second or two,
// and a caller component that runs the manager's routines as a panel would.

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/AudioListener.h"
#include "game/ads/AdManager.h"
#include "game/ads/MediationProvider.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdNetworkEvents.h"
#include "sdk/ads/AdPage.h"
#include "tests/engine/ui/UiTestWorld.h"

class AdCaller : public engine::Component {};

// What one ad request did, frame by frame.
struct Outcome {
  int successes = 0;
  int failures = 0;
  int frames = 0;                // until the routine ended
  bool pausedThroughout = true;  // the listener was paused at every frame the ad ran
  bool flagThroughout = true;    // and the manager said a request was in progress
  bool ended = false;
};

class AdsFixture {
 public:
  explicit AdsFixture(int width = 1080, int height = 1920) : ui(width, height, /*headless=*/true) {
    sdk::AdNetwork::Agent().Reset();
    MediationProvider::started = false;
    MediationProvider::eventISAvailable = false;
    MediationProvider::eventVRAvailable = false;
    listener = &world().engine().AddModule(std::make_unique<engine::AudioListener>());
    caller = &world().engine().CreateObject("Panel").AddComponent<AdCaller>();
  }
  ~AdsFixture() { sdk::AdNetwork::Agent().Reset(); }

  testing_support::TestWorld& world() { return ui.world; }

  // Short ads; `autoClose` closes each page once it may be closed.
  static sdk::AdNetworkSettings Fast(sdk::AdFill fill, bool autoClose = true) {
    sdk::AdNetworkSettings s;
    s.fill = fill;
    s.loadSeconds = 0.1f;
    s.interstitialSeconds = 0.5f;
    s.videoSeconds = 1.0f;
    s.skipSeconds = 0.3f;
    s.autoClose = autoClose;
    return s;
  }

  // An AdManager over the local network, started (its first frame has run).
  AdManager& StartAds(const sdk::AdNetworkSettings& settings, bool online = true) {
    sdk::AdNetwork::Agent().Configure(settings);
    auto& ads = world().engine().CreateObject("Ads").AddComponent<AdManager>();
    ads.manager(std::make_unique<MediationProvider>(ads, [online] { return online; }));
    world().Step(2);  // starts, and the network's availability arrives
    return ads;
  }

  // Longer than any ad of Fast, closed or not.
  static constexpr int kFrameLimit = 600;

  // Runs a rewarded-video request as a panel's button does; `during` runs at
  // every frame the request is still going, with the frame's number.
  template <class During>
  Outcome Video(AdManager& ads, During during) {
    Outcome o;
    Run(o, ads.ShowVideo([&o] { ++o.successes; }, [&o] { ++o.failures; }), ads, &AdManager::ShowingVideo, during);
    return o;
  }
  Outcome Video(AdManager& ads) {
    return Video(ads, [](int) {});
  }
  template <class During>
  Outcome Interstitial(AdManager& ads, During during) {
    Outcome o;
    Run(o, ads.ShowInterstitial(), ads, &AdManager::ShowingInterstitial, during);
    return o;
  }
  Outcome Interstitial(AdManager& ads) {
    return Interstitial(ads, [](int) {});
  }

  int Sent(const std::string& call) const {
    int n = 0;
    for (const auto& record : sdk::AdNetwork::Agent().sent()) n += record.value("call", "") == call;
    return n;
  }

  sdk::AdPage* Page() const { return engine::EngineView::Current().FindFirstObjectOfType<sdk::AdPage>(); }

  engine::LogCapture log;

 private:
  template <class During>
  void Run(Outcome& o, engine::Routine request, AdManager& ads, bool (AdManager::*inProgress)() const, During during) {
    engine::RoutineHandle run = caller->StartRoutine(std::move(request));
    while (run.running() && o.frames < kFrameLimit) {
      o.pausedThroughout = o.pausedThroughout && listener->pause();
      o.flagThroughout = o.flagThroughout && (ads.*inProgress)();
      during(o.frames);
      world().Step();
      ++o.frames;
    }
    o.ended = !run.running();
  }

 public:
  ui_test::UiTestWorld ui;
  engine::AudioListener* listener = nullptr;
  AdCaller* caller = nullptr;
};
