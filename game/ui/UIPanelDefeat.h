#pragma once
// The panel that ends a lost level: the balance counting up under the coins the
// level still earned, the x2 and x3 video offers, a line saying the tower fell
// when it was the tower that was lost, and a retry of the same level (with an
// interstitial every third level change).

#include "engine/content/PropertyTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UIPanelLevelEnd.h"

class UIPanelDefeat : public UIPanelLevelEnd {
 public:
  static constexpr const char* kRetryId = "failedLevelScreen_retry_button";

  // For UI controls: the same as a click on the retry button.
  void PressRetry() { StartRoutine(Retry()); }
  engine::Routine Retry();

  static void Properties(engine::PropertyDeclaration<UIPanelDefeat>& s) {
    AddCoinLabels(s);
    s.Add("tmpTextDefeat", &UIPanelDefeat::tmpTextDefeat_);
    AddRewardFields(s);
    s.Add("retryButton", &UIPanelDefeat::retryButton_)
        .Check([](const UIPanelDefeat& p) -> std::string {
          return p.tmpTextDefeat_ && p.retryButton_ ? "" : "tmpTextDefeat and retryButton must be set";
        })
        .Method("PressRetry", &UIPanelDefeat::PressRetry);
    AddFlags(s);
  }

 protected:
  engine::Button* levelChangeButton() const override { return retryButton_.get(); }
  engine::Routine ChangeLevel() override { return Retry(); }
  void ShowOwnText() override;

 private:
  engine::Ref<engine::Text> tmpTextDefeat_;
  engine::Ref<engine::Button> retryButton_;
};
