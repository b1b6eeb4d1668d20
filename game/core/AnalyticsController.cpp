/*
 * Sends the level events that Game raises to two services and keeps the social SDK activated.
 * Awake starts both SDKs, and each return from the background activates the social one again, or
 * initializes it first if that has not happened yet. Level start, completion and defeat go to both
 * services; PlayerFail goes to the social network alone.
 */
#include "game/core/AnalyticsController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/analytics/GameAnalyticsSdk.h"

void AnalyticsController::Awake() {
  sdk::GameAnalyticsSdk::Initialize();
  if (sdk::SocialSdk::IsInitialized()) {
    sdk::SocialSdk::ActivateApp();
  } else {
    sdk::SocialSdk::Init(&AnalyticsController::AfterInit, &AnalyticsController::OnHide);
  }
}

void AnalyticsController::AfterInit() {
  // Being called back does not prove success, so the state is checked again before activating.
  if (sdk::SocialSdk::IsInitialized()) {
    sdk::SocialSdk::ActivateApp();
  } else {
    engine::Log::Info("Failed to initialize the social SDK");
  }
}

// The social SDK's own screens cover the game: the game stands still meanwhile.
void AnalyticsController::OnHide(bool isGameShown) { engine::Time::timeScale(isGameShown ? 1.0f : 0.0f); }

void AnalyticsController::OnApplicationPause(bool pauseStatus) {
  // Only the return to the foreground counts as an activation; going into the pause sends nothing.
  if (pauseStatus) return;
  if (sdk::SocialSdk::IsInitialized()) {
    sdk::SocialSdk::ActivateApp();
  } else {
    sdk::SocialSdk::Init([] { sdk::SocialSdk::ActivateApp(); });
  }
}

void AnalyticsController::SendLevelEvent(const char* eventName, const char* contentId, const char* description,
                                         int level) {
  SendSocialEvent(eventName, {{"fb_content_id", std::string(contentId)},
                              {"fb_description", std::string(description)},
                              {"fb_level", level}});
}

void AnalyticsController::LevelStartedEvent(int level) {
  // Level 7 goes out as the number 7 in fb_level here and as the text "7" in the progression event
  // below.
  SendLevelEvent("fb_level_started", "level_start", "Starting a level", level);
  sdk::GameAnalyticsSdk::AddProgressionEvent(sdk::ProgressionStatus::Start, std::to_string(level));
}

void AnalyticsController::LevelCompleteEvent(int level) {
  SendLevelEvent("fb_level_completed", "level_completed", "Completed a level", level);
  sdk::GameAnalyticsSdk::AddProgressionEvent(sdk::ProgressionStatus::Complete, std::to_string(level));
}

void AnalyticsController::LevelFailEvent(int level) {
  SendLevelEvent("fb_level_failed", "level_failed", "failed a level", level);
  sdk::GameAnalyticsSdk::AddProgressionEvent(sdk::ProgressionStatus::Fail, std::to_string(level));
}

void AnalyticsController::PlayerFail(int level) {
  // No progression event here: Game calls this while the player can still be revived, and the
  // defeat itself is reported through LevelFailEvent.
  SendLevelEvent("fb_player_failed", "player_fail", "player Die or objetive destroyed", level);
}

void AnalyticsController::UIInteractEvent(const std::string&, const std::string&) {}

void AnalyticsController::SendSocialEvent(const std::string& eventName, const sdk::SocialParams& data) {
  sdk::SocialSdk::LogAppEvent(eventName, std::nullopt, data);
}
