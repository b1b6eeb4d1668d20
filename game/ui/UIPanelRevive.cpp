#include "game/ui/UIPanelRevive.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "game/ads/AdManager.h"
#include "game/core/AnalyticsController.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/timers/Delayer.h"

int UIPanelRevive::ShownSeconds(float remaining, float total) {
  const float whole = std::floor(remaining);
  if (!(whole > 0.0f)) return 0;  // also a NaN
  return static_cast<int>(std::min(whole, std::floor(total)));
}

void UIPanelRevive::Awake() {
  reviveButton_->onButtonDown.Subscribe(*this, [this](const std::string&) { RevivePress(); });
  cancelButton_->onClick.Subscribe(*this, [this] { Cancel(); });
}

void UIPanelRevive::Show(bool dead) {
  const Texts& texts = dead ? kKnockedOut : kTowerDown;
  tmpHeader_->text(texts.header);
  tmpSubtitle_->text(texts.subtitle);
  tmpButtonText_->text(texts.button);
  dead_ = dead;
  clickedRewardedVideo_ = false;
  finished_ = false;
  leaving_ = false;
  ++showing_;
  time_.Set(reviveTime_);

  reviveButton_->sceneObject().SetActive(false);
  const engine::Ref<UIPanelRevive> self(this);
  const int showing = showing_;
  Zenko::Timers::Delayer(kReviveButtonDelay, [self, showing] {
    if (self && self->showing_ == showing) self->reviveButton_->ButtonAppear();
  });
  shownSeconds_ = -1;
  ShowCountdown();  // the first frame shows a full circle, not what the last offer left
  sceneObject().SetActive(true);
}

void UIPanelRevive::Update() {
  if (clickedRewardedVideo_) return;  // held while a video is under way
  ShowCountdown();
  if (!finished_ && time_.remainingTime() <= -kGraceSeconds) GameOver();
}

void UIPanelRevive::ShowCountdown() {
  countdownCircle_->fillAmount(time_.remainingTimeNormalized());
  const int seconds = ShownSeconds(time_.remainingTime(), reviveTime_);
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  scratch_.clear();
  scratch_ += std::to_string(seconds);  // a few digits: within the string's own buffer
  tmpCountdown_->text(scratch_);
}

void UIPanelRevive::RevivePress() {
  if (clickedRewardedVideo_ || finished_) return;
  GameMain::Instance().PlaysWithoutAds = 0;
  Global::Instance().analytics().UIInteractEvent(kReviveButtonId, "clicked");
  // An outcome that arrives after this offer has ended (the level failed by the
  // cancel meanwhile) changes nothing: the level must not fail twice, nor revive
  // under the defeat panel.
  const engine::Ref<UIPanelRevive> self(this);
  const int showing = showing_;
  const auto current = [self, showing] { return self && self->showing_ == showing && !self->finished_; };
  StartRoutine(AdManager::Instance().ShowVideo(
      [self, current] {
        if (current()) self->LeaveThenRevive();
      },
      [self, current] {
        if (current()) self->GameOver();
      }));
  // After the request: an ad manager that cannot show anything has already failed
  // the level inside it.
  clickedRewardedVideo_ = true;
}

void UIPanelRevive::LeaveThenRevive() {
  engine::Animator* animator = GetComponent<engine::Animator>();
  if (!animator || !animator->HasState(kLeaveState)) {
    Revive();
    return;
  }
  leaving_ = true;
  animator->Play(kLeaveState, 0, 0.0f);
  const engine::Ref<UIPanelRevive> self(this);
  const int showing = showing_;
  Zenko::Timers::Delayer(kLeaveSeconds, [self, showing] {
    if (!self || self->showing_ != showing || !self->leaving_) return;
    self->leaving_ = false;
    self->Revive();
  });
}

void UIPanelRevive::Revive() { Game::Instance().Revive(dead_); }

void UIPanelRevive::GameOver() {
  finished_ = true;
  Game::Instance().LevelFailed();
}

void UIPanelRevive::Cancel() {
  if (finished_ || leaving_) return;
  Global::Instance().analytics().UIInteractEvent(kCancelButtonId, "clicked");
  GameOver();
}
