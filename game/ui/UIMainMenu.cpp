#include "game/ui/UIMainMenu.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "game/core/AnalyticsController.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/core/User.h"
#include "game/timers/Delayer.h"
#include "game/timers/Looper.h"
#include "game/ui/UIMainMenuTutorial.h"

std::string UIMainMenu::FormatBalance(int coins) {
  std::string digits = std::to_string(coins);
  if (coins >= 0 && digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

int UIMainMenu::CountedBalance(int fromCoins, int price, float progress) {
  // Halves go to the even neighbour, the default rounding of nearbyint.
  return fromCoins - static_cast<int>(std::nearbyint(static_cast<double>(price) * progress));
}

std::string UIMainMenu::LevelText(int level) { return "LEVEL " + std::to_string(level); }

void UIMainMenu::Awake() {
  buttonPlay_->onClick.Subscribe(*this, [this] { ButtonPlay(); });
}

void UIMainMenu::Start() {
  tmpCoins_->text(FormatBalance(User::user().currency));
  const std::string level = LevelText(GameMain::Instance().currentLevel());
  tmpLevelB_->text(level);
  tmpLevelA_->text(level);
  // Only the first start screen of a run carries the logo.
  const bool first = User::user().currentSessionFirstRun;
  logo_->SetActive(first);
  tmpLevelA_->sceneObject().SetActive(first);
  tmpLevelB_->sceneObject().SetActive(!first);
  if (!powerUpsPanel_) return;
  // A coin purchase counts the balance down to what it left; a video leaves it be.
  powerUpsPanel_->onBuyPowerUp.Subscribe(*this, [this](int price, bool paysWithAds) {
    if (paysWithAds) return;
    const int fromCoins = User::user().currency + price;
    const engine::Ref<engine::Text> label = tmpCoins_;
    Zenko::Timers::Looper(kBalanceCountSeconds, [label, fromCoins, price](float progress) {
      if (label) label->text(FormatBalance(CountedBalance(fromCoins, price, progress)));
    });
  });
}

std::string UIMainMenu::shownLevel() const {
  const engine::Text* label = tmpLevelA_ && tmpLevelA_->sceneObject().activeSelf() ? tmpLevelA_.get() : tmpLevelB_.get();
  return label ? label->text() : "";
}

std::string UIMainMenu::shownBalance() const { return tmpCoins_ ? tmpCoins_->text() : ""; }

void UIMainMenu::ButtonPlay() {
  if (leaving_) return;  // a second tap while the screen leaves
  // Both play buttons, the first-run menu's and this one, report as one.
  Global::Instance().analytics().UIInteractEvent(UIMainMenuTutorial::kPlayButtonId, "clicked");
  engine::Animator* animator = GetComponent<engine::Animator>();
  if (!animator || !animator->HasState(kLeaveState)) {
    Game::Instance().StartLevel();
    return;
  }
  leaving_ = true;
  animator->Play(kLeaveState, 0, 0.0f);
  const engine::Ref<UIMainMenu> self(this);
  Zenko::Timers::Delayer(kLeaveSeconds, [self] {
    if (!self) return;
    self->leaving_ = false;
    Game::Instance().StartLevel();
  });
}
