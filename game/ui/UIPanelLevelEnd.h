#pragma once
// What the victory and the defeat panel share: the balance shown as it was before
// the level and counted up to the saved value under a burst of flying coins, the
// level's coins multiplied for rewarded videos (x2, then x3 on top, each saved at
// once), and the one button that changes level, which counts level changes and
// shows an interstitial every third one.

#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/EngineView.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIGenericButton.h"

class UIPanelLevelEnd : public engine::Component {
 public:
  // Real seconds from the panel's appearance to its coins' flight: the panel
  // settles first, so the player sees the old balance before it grows.
  static constexpr float kRewardDelay = 1.5f;
  // Coins in one burst, whatever the amount (both ends included).
  static constexpr int kFewestCoins = 10;
  static constexpr int kMostCoins = 14;
  // One coin's flight, in seconds (both ends included).
  static constexpr float kShortestFlight = 0.5f;
  static constexpr float kLongestFlight = 1.0f;
  // Game seconds between two coins of a burst (both ends included).
  static constexpr float kShortestGap = 0.01f;
  static constexpr float kLongestGap = 0.06f;
  // Game seconds the balance takes to count up, from the first coin's arrival.
  static constexpr float kCountUpSeconds = 1.0f;
  // The first bonus is twice the level's coins; the second three times the first.
  static constexpr int kDoubleFactor = 2;
  static constexpr int kTripleFactor = 6;
  // Level changes without a full-screen advert before one is shown.
  static constexpr int kPlaysBetweenAds = 2;
  static constexpr const char* kMultiplyId = "completedLevelScreen_multiply_button";
  // The panel's Animator state played as it leaves for the next scene, when it has one.
  static constexpr const char* kLeaveState = "Leave";
  static constexpr float kLeaveSeconds = 0.25f;

  // The balance `progress` (0..1) of the way from `from` up by `delta`, to the
  // nearest coin, halves to the even neighbour.
  static int CountedBalance(int from, int delta, float progress);

  // Grants the next bonus: x2 first, then x3 on top; nothing after x3.
  void DoubleCoins();
  // Flies a burst of coins to the balance and counts it from toCoins - deltaCoins
  // up to toCoins once the first one arrives.
  engine::Routine AddRewardToCoins(int toCoins, int deltaCoins);

  bool doubled() const { return doubled_; }
  bool tripled() const { return tripled_; }
  // What the labels read now.
  std::string shownBalance() const { return tmpPlayerCoins_ ? tmpPlayerCoins_->text() : ""; }
  std::string shownLevelCoins() const { return tmpLevelCoins_ ? tmpLevelCoins_->text() : ""; }

  // What content left unset, as text, or "".
  std::string MissingReference() const;

  void Awake() override;
  void Start() override;

 protected:
  // The panel's one level-changing button, and the routine its click starts.
  virtual engine::Button* levelChangeButton() const = 0;
  virtual engine::Routine ChangeLevel() = 0;
  // The panel's own text, set when it is first shown after the coin labels.
  virtual void ShowOwnText() = 0;

  // True for the first level change asked of this panel: a second tap while the
  // first one waits on its advert or its leaving would skip a level.
  bool BeginLevelChange();
  // Reports the press, counts the level change, shows an interstitial when its turn
  // has come (writing the victory panel's lines when `logged`), then lets the panel leave.
  engine::Routine CountLevelChange(const char* id, bool logged);

  // The fields both panels declare, in their place in each panel's list.
  template <class C>
  static void AddCoinLabels(engine::PropertyDeclaration<C>& s) {
    s.Add("tmpPlayerCoins", &UIPanelLevelEnd::tmpPlayerCoins_)
        .Add("tmpLevelCoins", &UIPanelLevelEnd::tmpLevelCoins_);
  }
  template <class C>
  static void AddRewardFields(engine::PropertyDeclaration<C>& s) {
    s.Add("coinsPanel", &UIPanelLevelEnd::coinsPanel_)
        .Add("travelCoinTemplate", &UIPanelLevelEnd::travelCoinTemplate_)
        .Add("doubledImage", &UIPanelLevelEnd::doubledImage_)
        .Add("tripledImage", &UIPanelLevelEnd::tripledImage_)
        .Add("multiplyX2Button", &UIPanelLevelEnd::multiplyX2Button_)
        .Add("multiplyX3Button", &UIPanelLevelEnd::multiplyX3Button_);
  }
  template <class C>
  static void AddFlags(engine::PropertyDeclaration<C>& s) {
    s.Add("doubled", &UIPanelLevelEnd::doubled_)
        .Probe()
        .Add("tripled", &UIPanelLevelEnd::tripled_)
        .Probe()
        .Add("swayDistance", &UIPanelLevelEnd::swayDistance_)
        .template Add<std::string>("shownBalance", &UIPanelLevelEnd::shownBalance)
        .Probe()
        .template Add<std::string>("shownLevelCoins", &UIPanelLevelEnd::shownLevelCoins)
        .Probe()
        .Check([](const C& p) { return p.MissingReference(); });
  }

 private:
  void MultiplyPress(bool granted);
  engine::Routine WatchMultiplyVideo();
  void FlyCoin(int index, int fromCoins, int toCoins, int deltaCoins);

  engine::Ref<engine::Text> tmpPlayerCoins_;
  engine::Ref<engine::Text> tmpLevelCoins_;
  engine::Ref<engine::RectTransform> coinsPanel_;
  engine::TemplateRef travelCoinTemplate_;
  engine::Ref<engine::SceneObject> doubledImage_;
  engine::Ref<engine::SceneObject> tripledImage_;
  engine::Ref<UIGenericButton> multiplyX2Button_;
  engine::Ref<UIGenericButton> multiplyX3Button_;
  bool doubled_ = false;
  bool tripled_ = false;
  // How far a flying coin sways aside, in canvas units.
  float swayDistance_ = 90.0f;
  bool videoRunning_ = false;
  bool changingLevel_ = false;
};
