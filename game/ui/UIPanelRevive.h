#pragma once
// The second-chance offer after a knock-out or the tower's fall: a rewarded video
// revives the player (or rebuilds the tower) while a countdown runs on a filled
// circle. The countdown running out, the cancel button or a video that did not
// pay fails the level. The countdown holds still while a video is under way, so
// the player never loses the offer to the time the ad takes.

#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/timers/Timestamp.h"
#include "game/ui/UIGenericButton.h"

class UIPanelRevive : public engine::Component {
 public:
  // The revive button comes up this long (real seconds) after the panel, so a
  // tap meant for the game does not land on it.
  static constexpr float kReviveButtonDelay = 1.0f;
  // The level fails this long after the circle has emptied: the last "0" stays
  // up for a moment instead of vanishing with the circle.
  static constexpr float kGraceSeconds = 1.0f;
  // A paid revive lets the panel leave first (its Animator's "Leave" state, when
  // it has one), so play comes back as the panel clears instead of under it.
  static constexpr const char* kLeaveState = "Leave";
  static constexpr float kLeaveSeconds = 0.25f;
  static constexpr const char* kReviveButtonId = "reviveScreen_revive_button";
  static constexpr const char* kCancelButtonId = "reviveScreen_cancel_button";

  // The three texts of one cause: the player knocked out, or the tower down.
  struct Texts {
    const char* header;
    const char* subtitle;
    const char* button;
  };
  static constexpr Texts kKnockedOut{"REVIVE?", "YOU HAVE BEEN KNOCKED OUT", "REVIVE!"};
  static constexpr Texts kTowerDown{"REBUILD TOWER?", "YOUR TOWER HAS BEEN DESTROYED", "REBUILD"};

  // The whole seconds the countdown shows with `remaining` seconds left of `total`.
  static int ShownSeconds(float remaining, float total);

  // A fresh offer for the cause given (true: the player was knocked out).
  void Show(bool dead);
  void Revive();
  void GameOver();
  void Cancel();

  bool dead() const { return dead_; }
  bool clickedRewardedVideo() const { return clickedRewardedVideo_; }
  bool finished() const { return finished_; }
  bool leaving() const { return leaving_; }
  float remainingTime() const { return time_.remainingTime(); }
  std::string shownCountdown() const { return tmpCountdown_ ? tmpCountdown_->text() : ""; }

  void Awake() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<UIPanelRevive>& s) {
    s.Add("reviveTime", &UIPanelRevive::reviveTime_)
        .Above(0)
        .Add("tmpHeader", &UIPanelRevive::tmpHeader_)
        .Add("tmpSubtitle", &UIPanelRevive::tmpSubtitle_)
        .Add("tmpButtonText", &UIPanelRevive::tmpButtonText_)
        .Add("tmpCountdown", &UIPanelRevive::tmpCountdown_)
        .Add("countdownCircle", &UIPanelRevive::countdownCircle_)
        .Add("reviveButton", &UIPanelRevive::reviveButton_)
        .Add("cancelButton", &UIPanelRevive::cancelButton_)
        .Add<bool>("dead", &UIPanelRevive::dead)
        .Probe()
        .Add<bool>("clickedRewardedVideo", &UIPanelRevive::clickedRewardedVideo)
        .Probe()
        .Add<bool>("finished", &UIPanelRevive::finished)
        .Probe()
        .Add<std::string>("shownCountdown", &UIPanelRevive::shownCountdown)
        .Probe()
        .Check([](const UIPanelRevive& p) -> std::string {
          const bool all = p.tmpHeader_ && p.tmpSubtitle_ && p.tmpButtonText_ && p.tmpCountdown_ &&
                           p.countdownCircle_ && p.reviveButton_ && p.cancelButton_;
          return all ? "" : "every label, the countdownCircle, the reviveButton and the cancelButton must be set";
        });
  }

 private:
  void RevivePress();
  void LeaveThenRevive();
  void ShowCountdown();

  float reviveTime_ = 5.0f;
  engine::Ref<engine::Text> tmpHeader_;
  engine::Ref<engine::Text> tmpSubtitle_;
  engine::Ref<engine::Text> tmpButtonText_;
  engine::Ref<engine::Text> tmpCountdown_;
  engine::Ref<engine::Image> countdownCircle_;
  engine::Ref<UIGenericButton> reviveButton_;
  engine::Ref<engine::Button> cancelButton_;
  bool clickedRewardedVideo_ = false;
  bool finished_ = false;
  bool dead_ = false;
  // Between a paid revive and its arrival: the revive is the player's, so a
  // cancel meanwhile does not take it back.
  bool leaving_ = false;
  Zenko::Timers::Timestamp time_;
  // Which offer is up: a late call from an earlier one (its button's delayed
  // appearance, its video's outcome) leaves a later one alone.
  int showing_ = 0;
  int shownSeconds_ = -1;
  // Reused every frame, so counting down formats without allocating.
  std::string scratch_;
};
