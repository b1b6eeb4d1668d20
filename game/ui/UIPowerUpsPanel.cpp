/*
 * Sells power-ups in two steps, payment and then BuyPowerUp. Coins are taken at once, while a
 * video pays through callbacks that arrive later. videoRunning_ is set when the video is requested
 * and cleared by either callback, so no second purchase can start in between.
 */
#include "game/ui/UIPowerUpsPanel.h"

#include "engine/core/Log.h"
#include "game/ads/AdManager.h"
#include "game/core/AnalyticsController.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/core/User.h"
#include "game/economy/PowerUpManager.h"

void UIPowerUpsPanel::Awake() {
  for (PowerUpButton& entry : powerUps_) entry.Initialize(*this);
}

PowerUpButton* UIPowerUpsPanel::Find(const std::string& key) {
  for (PowerUpButton& entry : powerUps_) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

void UIPowerUpsPanel::TryBuyPowerUp(PowerUpButton& pub, bool paysWithAd) {
  if (videoRunning_ || pub.Owned()) return;
  Global::Instance().analytics().UIInteractEvent("mainScreen_" + pub.key + "_button", "clicked");
  if (paysWithAd) {
    // Any request for a video counts as an ad seen, whatever its outcome.
    GameMain::Instance().PlaysWithoutAds = 0;
    videoRunning_ = true;
    // The callbacks may outlive this panel, so they keep a Ref they can test and their own copy of
    // the key. The entry is looked up again instead of being captured by reference.
    const engine::Ref<UIPowerUpsPanel> self(this);
    const std::string key = pub.key;
    // A failed, skipped or closed video changes nothing: no coins, no power-up.
    StartRoutine(AdManager::Instance().ShowVideo(
        [self, key] {
          if (!self) return;
          self->videoRunning_ = false;
          if (PowerUpButton* entry = self->Find(key)) self->BuyPowerUp(*entry, true);
        },
        [self] {
          if (self) self->videoRunning_ = false;
        }));
    return;
  }
  User& user = User::user();
  // The balance never goes below zero.
  if (user.currency < pub.price) return;
  // With 50 coins and a price of 30, 20 remain, and they are saved before the power-up is switched
  // on.
  user.currency -= pub.price;
  User::Save();
  BuyPowerUp(pub, false);
}

void UIPowerUpsPanel::BuyPowerUp(PowerUpButton& pub, bool paysWithAd) {
  PowerUpManager::Instance().SwitchPowerUp(pub.key, true);
  engine::Log::Info("Power-up " + pub.key + " bought " +
                    (paysWithAd ? std::string("with a video") : "for " + std::to_string(pub.price) + " coins"));
  onBuyPowerUp.Invoke(pub.price, paysWithAd);
  // A coin purchase lowers the balance all entries share, so one sale can change what the others
  // offer.
  for (PowerUpButton& entry : powerUps_) entry.EvaluateAvailability();
}

template <class Keep>
std::string UIPowerUpsPanel::Keys(Keep keep) const {
  std::string keys;
  for (const PowerUpButton& entry : powerUps_) {
    if (!keep(entry)) continue;
    if (!keys.empty()) keys += ' ';
    keys += entry.key;
  }
  return keys;
}

std::string UIPowerUpsPanel::available() const {
  return Keys([](const PowerUpButton& e) { return e.Available(); });
}

std::string UIPowerUpsPanel::owned() const {
  // HasInstance is asked first, so without a power-up manager the list is simply empty.
  return Keys([](const PowerUpButton& e) { return PowerUpManager::HasInstance() && e.Owned(); });
}
