#include "game/ui/UIPanelLevelEnd.h"

#include <cmath>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "game/ads/AdManager.h"
#include "game/core/AnalyticsController.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/core/User.h"
#include "game/player/PlayerController.h"
#include "game/timers/Delayer.h"
#include "game/timers/Looper.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UITravelCoin.h"

namespace {

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get()) o->SetActive(shown);
}

void Show(const engine::Ref<UIGenericButton>& button, bool shown) {
  if (UIGenericButton* b = button.get()) b->sceneObject().SetActive(shown);
}

}  // namespace

int UIPanelLevelEnd::CountedBalance(int from, int delta, float progress) {
  // nearbyint rounds in the default mode: to the nearest, halves to even.
  return from + static_cast<int>(std::nearbyint(static_cast<double>(delta) * progress));
}

std::string UIPanelLevelEnd::MissingReference() const {
  const bool all = tmpPlayerCoins_ && tmpLevelCoins_ && coinsPanel_ && !travelCoinTemplate_.empty() && doubledImage_ &&
                   tripledImage_ && multiplyX2Button_ && multiplyX3Button_;
  return all ? ""
             : "tmpPlayerCoins, tmpLevelCoins, coinsPanel, travelCoinTemplate, doubledImage, tripledImage, "
               "multiplyX2Button and multiplyX3Button must be set";
}

void UIPanelLevelEnd::Awake() {
  multiplyX2Button_->onButtonDown.Subscribe(*this, [this](const std::string&) { MultiplyPress(doubled_); });
  multiplyX3Button_->onButtonDown.Subscribe(*this, [this](const std::string&) { MultiplyPress(tripled_); });
  if (engine::Button* button = levelChangeButton()) {
    button->onClick.Subscribe(*this, [this] { StartRoutine(ChangeLevel()); });
  }
}

void UIPanelLevelEnd::Start() {
  // The level controller has already added this level's coins to the saved
  // balance: the panel starts from the balance before them and counts up.
  const User& user = User::user();
  const int levelCoins = PlayerController::Instance().realCoins();
  tmpPlayerCoins_->text(UIMainMenu::FormatBalance(user.currency - levelCoins));
  tmpLevelCoins_->text(std::to_string(levelCoins));
  ShowOwnText();
  if (levelCoins <= 0) return;
  const engine::Ref<UIPanelLevelEnd> self(this);
  Zenko::Timers::Delayer(kRewardDelay, [self] {
    if (!self) return;
    self->StartRoutine(
        self->AddRewardToCoins(User::user().currency, PlayerController::Instance().realCoins()));
  });
}

void UIPanelLevelEnd::MultiplyPress(bool granted) {
  if (granted) return;
  // A second tap while this panel's video runs would be paid by the same video.
  if (videoRunning_) return;
  GameMain::Instance().PlaysWithoutAds = 0;
  Global::Instance().analytics().UIInteractEvent(kMultiplyId, "clicked");
  StartRoutine(WatchMultiplyVideo());
}

engine::Routine UIPanelLevelEnd::WatchMultiplyVideo() {
  videoRunning_ = true;
  const engine::Ref<UIPanelLevelEnd> self(this);
  // A video that fails or is skipped changes nothing: the offer stays open.
  // The video is made before the co_await, not inside it: our compiler destroys the
  // temporaries of a co_await's operand twice, and the callback's copy of `self`
  // would give the panel's life token back twice.
  engine::Routine video = AdManager::Instance().ShowVideo(
      [self] {
        if (self) self->DoubleCoins();
      },
      {});
  co_await std::move(video);
  videoRunning_ = false;
}

void UIPanelLevelEnd::DoubleCoins() {
  if (tripled_) return;
  const bool second = doubled_;
  Show(multiplyX2Button_, false);
  const int levelCoins = PlayerController::Instance().realCoins();
  int bonus = 0;
  if (!second) {
    // The x3 offer comes in with its appear animation.
    if (UIGenericButton* x3 = multiplyX3Button_.get()) x3->ButtonAppear();
    Show(doubledImage_, true);
    Show(tripledImage_, false);
    bonus = levelCoins * kDoubleFactor;
    doubled_ = true;
  } else {
    Show(multiplyX3Button_, false);
    Show(doubledImage_, false);
    Show(tripledImage_, true);
    bonus = levelCoins * kTripleFactor;
    tripled_ = true;
  }
  tmpLevelCoins_->text(std::to_string(bonus));
  // Saved before anything moves: leaving the panel mid-animation loses nothing.
  User& user = User::user();
  user.currency += bonus;
  User::Save();
  StartRoutine(AddRewardToCoins(user.currency, bonus));
}

engine::Routine UIPanelLevelEnd::AddRewardToCoins(int toCoins, int deltaCoins) {
  const int fromCoins = toCoins - deltaCoins;
  engine::RandomSource& random = engine::EngineView::Current().random();
  const int count = random.Range(kFewestCoins, kMostCoins + 1);
  for (int i = 0; i < count; ++i) {
    FlyCoin(i, fromCoins, toCoins, deltaCoins);
    co_await engine::WaitSeconds{random.Range(kShortestGap, kLongestGap)};
  }
}

void UIPanelLevelEnd::FlyCoin(int index, int fromCoins, int toCoins, int deltaCoins) {
  engine::RandomSource& random = engine::EngineView::Current().random();
  // The coins share the balance's frame, so the balance's position is where they land.
  engine::Node* layer = coinsPanel_->node().parent();
  engine::SceneObject& copy =
      engine::Instantiate(travelCoinTemplate_.name, engine::Vec3::zero(), engine::Quat::identity(), layer);
  copy.SetActive(true);
  const float flight = random.Range(kShortestFlight, kLongestFlight);
  if (index == 0) {
    // The balance starts counting as the first coin reaches it.
    const engine::Ref<engine::Text> label = tmpPlayerCoins_;
    Zenko::Timers::Delayer(flight, [label, fromCoins, toCoins, deltaCoins] {
      Zenko::Timers::Looper(
          kCountUpSeconds,
          [label, fromCoins, deltaCoins](float progress) {
            if (label) label->text(UIMainMenu::FormatBalance(CountedBalance(fromCoins, deltaCoins, progress)));
          },
          {},
          [label, toCoins] {
            if (label) label->text(UIMainMenu::FormatBalance(toCoins));
          });
    });
  }
  const float side = random.Range(-1.0f, 1.0f) < 0.0f ? -1.0f : 1.0f;
  if (UITravelCoin* coin = copy.GetComponent<UITravelCoin>()) {
    coin->Fly(coinsPanel_->anchoredPosition(), flight, side * swayDistance_);
  }
  // Spent coins stay, hidden, until the panel's scene goes.
  const engine::Ref<engine::SceneObject> spent(&copy);
  Zenko::Timers::Delayer(flight, [spent] {
    if (spent) spent->SetActive(false);
  });
}

bool UIPanelLevelEnd::BeginLevelChange() {
  if (changingLevel_) return false;
  changingLevel_ = true;
  return true;
}

engine::Routine UIPanelLevelEnd::CountLevelChange(const char* id, bool logged) {
  Global::Instance().analytics().UIInteractEvent(id, "clicked");
  GameMain& main = GameMain::Instance();
  main.PlaysWithoutAds += 1;
  if (logged) engine::Log::Info("Checking if showing interstitial " + std::to_string(main.PlaysWithoutAds));
  if (main.PlaysWithoutAds > kPlaysBetweenAds) {
    main.PlaysWithoutAds = 0;
    if (logged) engine::Log::Info("Calling showing interstitial");
    co_await AdManager::Instance().ShowInterstitial();
    if (logged) engine::Log::Info("AFter Calling showing interstitial");
  }
  engine::Animator* animator = GetComponent<engine::Animator>();
  if (animator && animator->HasState(kLeaveState)) {
    animator->Play(kLeaveState, 0, 0.0f);
    co_await engine::WaitRealSeconds{kLeaveSeconds};
  }
}
