/*
 * Runs ad requests as routines on top of a replaceable provider. Start picks the provider and Init
 * starts it; from then on each request raises its showing flag and pauses the audio, waits for the
 * provider's routine to finish, and undoes both when it ends. A request made before Init has run
 * shows nothing: an interstitial just ends, a video calls onFailure.
 */
#include "game/ads/AdManager.h"

#include "engine/core/Log.h"
#include "engine/platform/AudioListener.h"
#include "game/ads/EditorProvider.h"
#include "game/ads/MediationProvider.h"

// A null provider from the start keeps manager_ non-empty, so manager() and OnGui can dereference
// it before Start has chosen one.
AdManager::AdManager() : manager_(std::make_unique<NullProvider>()) {}

AdManager::~AdManager() = default;

void AdManager::Awake() {
  SingletonComponent<AdManager>::Awake();
  sceneObject().DontDestroyOnLoad();
}

void AdManager::Start() {
  // The choice comes before Init, because Init starts whatever manager_ holds and returns at once
  // on later calls.
  if (!managerGiven_) ChooseProvider();
  Init();
}

void AdManager::ChooseProvider() {
  switch (provider_) {
    case Provider::Mediation:
      manager_ = std::make_unique<MediationProvider>(*this);
      break;
    case Provider::Editor:
      manager_ = std::make_unique<EditorProvider>();
      break;
    case Provider::Null:
      manager_ = std::make_unique<NullProvider>();
      break;
  }
}

void AdManager::Init() {
  if (initialized_) return;
  manager_->Start();
  initialized_ = true;
  engine::Log::Info("AdManager initialized");
}

void AdManager::SetAudioActive(bool active) {
  if (engine::AudioListener* listener = engine::AudioListener::Current()) listener->pause(!active);
}

// An ad request in progress: the manager says so and the game's sound is paused
// until the request ends, or until the routine that asked for it is torn down
// (its panel hidden while the ad still ran), so neither outlives the request.
class AdManager::InProgress {
 public:
  InProgress(AdManager& ads, void (AdManager::*flag)(bool)) : ads_(&ads), flag_(flag) {
    (ads.*flag_)(true);
    ads.SetAudioActive(false);
  }
  ~InProgress() {
    // The Ref reads empty once the manager is destroyed, and then there is no flag left to clear.
    if (AdManager* ads = ads_.get()) {
      (ads->*flag_)(false);
      ads->SetAudioActive(true);
    }
  }
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;

 private:
  engine::Ref<AdManager> ads_;
  void (AdManager::*flag_)(bool);
};

engine::Routine AdManager::ShowInterstitial() {
  if (!interstitialsEnabled) co_return;
  if (!initialized_) {
    engine::Log::Info("returning because not initialized");
    co_return;
  }
  const InProgress showing(*this, &AdManager::ShowingInterstitial);
  engine::Log::Info("Going to show manager interstitial");
  co_await manager_->ShowInterstitial();
  engine::Log::Info("After to show manager interstitial");
}

engine::Routine AdManager::ShowVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
  if (!initialized_) {
    if (onFailure) onFailure();
    co_return;
  }
  const InProgress showing(*this, &AdManager::ShowingVideo);
  co_await manager_->ShowVideo();
  if (engine::AudioListener* listener = engine::AudioListener::Current()) listener->volume(1.0f);
  // The callbacks run while `showing` is still alive, so inside them the flag is still up and the
  // audio not yet resumed.
  if (manager_->GotReward()) {
    if (onSuccess) {
      onSuccess();
      onShowVideoSuccess.Invoke(kNetworkName);
    }
  } else if (onFailure) {
    onFailure();
  }
}

void AdManager::OnApplicationPause(bool paused) {
  if (!initialized_) return;
  if (paused) {
    manager_->OnPause();
  } else {
    manager_->OnResume();
  }
}

void AdManager::OnGui() { manager_->RunGui(); }
