#pragma once
// Reports the player's progress to the game analytics service (progression
// events) and to the social network's app events, and tells the social SDK when
// the app is activated.

#include <string>

#include "engine/core/EngineView.h"
#include "sdk/social/SocialSdk.h"

class AnalyticsController : public engine::Component {
 public:
  void LevelStartedEvent(int level);
  void LevelCompleteEvent(int level);
  void LevelFailEvent(int level);
  void PlayerFail(int level);
  // The UI's click hook; records nothing.
  void UIInteractEvent(const std::string& id, const std::string& value);
  void SendSocialEvent(const std::string& eventName, const sdk::SocialParams& data);

  void Awake() override;
  void OnApplicationPause(bool pauseStatus) override;

 private:
  static void AfterInit();
  static void OnHide(bool isGameShown);
  void SendLevelEvent(const char* eventName, const char* contentId, const char* description, int level);
};
