#pragma once
// The start screen: the main panel of the level UI, shown over a level that
// waits to be started. It names the level, shows the coin balance and starts the
// level with its play button. The first one after start-up carries the logo.

#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UIPowerUpsPanel.h"

class UIMainMenu : public engine::Component {
 public:
  // Play lets the screen leave first (its Animator's "Leave" state, when it has
  // one), so the level starts as the screen clears instead of under it.
  static constexpr const char* kLeaveState = "Leave";
  static constexpr float kLeaveSeconds = 0.25f;

  // The balance as shown: at least three digits.
  static std::string FormatBalance(int coins);
  static std::string LevelText(int level);
  // The balance counts down to what a coin purchase left over this long.
  static constexpr float kBalanceCountSeconds = 1.0f;
  // The balance shown `progress` (0 to 1) of the way from `fromCoins` down by `price`.
  static int CountedBalance(int fromCoins, int price, float progress);

  void ButtonPlay();

  // What the screen reads now: the level label in use, and the balance.
  std::string shownLevel() const;
  std::string shownBalance() const;

  void Awake() override;
  void Start() override;

  static void Properties(engine::PropertyDeclaration<UIMainMenu>& s) {
    s.Add("tmpLevelA", &UIMainMenu::tmpLevelA_)
        .Add("tmpLevelB", &UIMainMenu::tmpLevelB_)
        .Add("logo", &UIMainMenu::logo_)
        .Add("buttonPlay", &UIMainMenu::buttonPlay_)
        .Add("tmpCoins", &UIMainMenu::tmpCoins_)
        .Add("powerUpsPanel", &UIMainMenu::powerUpsPanel_)
        .Add<std::string>("shownLevel", &UIMainMenu::shownLevel)
        .Probe()
        .Add<std::string>("shownBalance", &UIMainMenu::shownBalance)
        .Probe()
        .Check([](const UIMainMenu& m) -> std::string {
          const bool all = m.tmpLevelA_ && m.tmpLevelB_ && m.logo_ && m.buttonPlay_ && m.tmpCoins_;
          return all ? "" : "tmpLevelA, tmpLevelB, logo, buttonPlay and tmpCoins must be set";
        });
  }

 private:
  engine::Ref<engine::Text> tmpLevelA_;
  engine::Ref<engine::Text> tmpLevelB_;
  engine::Ref<engine::SceneObject> logo_;
  engine::Ref<engine::Button> buttonPlay_;
  engine::Ref<engine::Text> tmpCoins_;
  engine::Ref<UIPowerUpsPanel> powerUpsPanel_;
  bool leaving_ = false;
};
