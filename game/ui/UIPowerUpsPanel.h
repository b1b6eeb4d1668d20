#pragma once
// The power-up shop on the start screen. Each entry sells one power-up for the
// level about to start, for coins or, when the balance is short and the entry
// allows it, for a rewarded video; a bought power-up is switched on through the
// power-up manager and lasts as long as the level scene.

#include <string>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/core/Event.h"
#include "game/economy/PowerUpManager.h"
#include "game/ui/PowerUpButton.h"

class UIPowerUpsPanel : public engine::Component {
 public:
  // Raised after each purchase with the entry's price, also when a video paid.
  engine::Event<int, bool> onBuyPowerUp;

  const std::vector<PowerUpButton>& powerUps() const { return powerUps_; }
  PowerUpButton* Find(const std::string& key);

  // Pays for an entry and buys it. A coin purchase the balance cannot cover, or
  // any press while the power-up is on or a video for the shop still runs, does
  // nothing: a press can land after another purchase changed the balance.
  void TryBuyPowerUp(PowerUpButton& pub, bool paysWithAd);
  // Switches the power-up on, announces the purchase and re-evaluates every entry.
  void BuyPowerUp(PowerUpButton& pub, bool paysWithAd);
  bool videoRunning() const { return videoRunning_; }

  // The keys of the entries a press would buy now, and of those switched on.
  std::string available() const;
  std::string owned() const;

  void Awake() override;

  static void Properties(engine::PropertyDeclaration<UIPowerUpsPanel>& p) {
    p.Add("powerUps", &UIPowerUpsPanel::powerUps_)
        .Add<std::string>("available", &UIPowerUpsPanel::available)
        .Probe()
        .Add<std::string>("owned", &UIPowerUpsPanel::owned)
        .Probe()
        .Check([](const UIPowerUpsPanel& shop) -> std::string {
          for (const PowerUpButton& entry : shop.powerUps_) {
            if (!entry.priceTag || !entry.adsTag || !entry.button) {
              return "the entry '" + entry.key + "' needs its priceTag, adsTag and button";
            }
            if (entry.key != PowerUpManager::keyPUGravity && entry.key != PowerUpManager::keyPUHookPower &&
                entry.key != PowerUpManager::keyPUInvulnerability) {
              return "the entry '" + entry.key + "' sells no power-up: a key is Gravity, HookPower or Invulnerability";
            }
          }
          return "";
        });
  }

 private:
  template <class Keep>
  std::string Keys(Keep keep) const;

  std::vector<PowerUpButton> powerUps_;
  bool videoRunning_ = false;
};
