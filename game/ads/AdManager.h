#pragma once
// The game's only door to advertising: interstitials between levels and rewarded
// videos that grant something only once watched, both routines the asking panel
// runs and waits on. The game's audio is paused while an ad shows, and the
// application's pause and resume reach the ad network.

#include <functional>
#include <memory>
#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/ads/AdProvider.h"
#include "game/core/SingletonComponent.h"

class AdManager : public SingletonComponent<AdManager> {
 public:
  // Which network stands behind the manager once it starts. The shipped game uses
  // the mediation SDK; a development scene may pick the on-screen fake.
  enum class Provider { Mediation, Editor, Null };
  friend constexpr auto EnumNamesOf(Provider) {
    return engine::EnumNames<Provider>(
        {{"Mediation", Provider::Mediation}, {"Editor", Provider::Editor}, {"Null", Provider::Null}});
  }

  // Named with every rewarded video that paid out.
  static constexpr const char* kNetworkName = "LocalAdNetwork";

  AdManager();
  ~AdManager() override;

  static void Properties(engine::PropertyDeclaration<AdManager>& p) {
    p.Add<bool>("initialized", &AdManager::initialized)
        .Probe()
        .Add<bool>("ShowingVideo", &AdManager::ShowingVideo, &AdManager::ShowingVideo)
        .RuntimeOnly()
        .Probe()
        .Add<bool>("ShowingInterstitial", &AdManager::ShowingInterstitial, &AdManager::ShowingInterstitial)
        .RuntimeOnly()
        .Probe()
        .Add("interstitialsEnabled", &AdManager::interstitialsEnabled)
        .Add("provider", &AdManager::provider_);
  }

  engine::Event<const std::string&> onShowVideoSuccess;
  bool interstitialsEnabled = true;

  AdProvider& manager() const { return *manager_; }
  // Puts a provider of the caller's in place of the one `provider` names (before Init).
  void manager(std::unique_ptr<AdProvider> provider) {
    manager_ = std::move(provider);
    managerGiven_ = true;
  }
  Provider provider() const { return provider_; }
  void provider(Provider value) { provider_ = value; }
  bool initialized() const { return initialized_; }
  bool ShowingVideo() const { return showingVideo_; }
  void ShowingVideo(bool value) { showingVideo_ = value; }
  bool ShowingInterstitial() const { return showingInterstitial_; }
  void ShowingInterstitial(bool value) { showingInterstitial_ = value; }

  // Ends when the interstitial has closed, failed to load or was skipped.
  engine::Routine ShowInterstitial();
  // Ends after calling exactly one of the two (either may be empty): onSuccess
  // only when the video earned its reward.
  engine::Routine ShowVideo(std::function<void()> onSuccess, std::function<void()> onFailure);
  bool VRAvailable() const { return initialized_ && manager_->VRAvailable(); }
  bool ISAvailable() const { return initialized_ && manager_->ISAvailable(); }
  // Pauses the engine's audio listener while `active` is false.
  void SetAudioActive(bool active);
  void Init();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnGui() override;

 private:
  class InProgress;
  void ChooseProvider();

  std::unique_ptr<AdProvider> manager_;
  Provider provider_ = Provider::Mediation;
  bool managerGiven_ = false;
  bool initialized_ = false;
  bool showingVideo_ = false;
  bool showingInterstitial_ = false;
};
