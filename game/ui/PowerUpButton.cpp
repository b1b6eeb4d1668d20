#include "game/ui/PowerUpButton.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/core/User.h"
#include "game/economy/PowerUpManager.h"
#include "game/ui/UIPowerUpsPanel.h"

namespace {

engine::Text* FirstLabel(engine::Node& node) {
  if (engine::Text* text = node.sceneObject().GetComponent<engine::Text>()) return text;
  for (engine::Node* child : node.children()) {
    if (engine::Text* text = FirstLabel(*child)) return text;
  }
  return nullptr;
}

}  // namespace

void PowerUpButton::Initialize(UIPowerUpsPanel& shop) {
  panel = &shop;
  if (engine::Text* label = FirstLabel(priceTag->node())) label->text(std::to_string(price));
  // The entry is found again at the press by its key (the shop's list may have been
  // edited since), and paysWithAds read then, so a purchase in between counts.
  const engine::Ref<UIPowerUpsPanel> owner(&shop);
  button->onButtonDown.Subscribe(shop, [owner, key = key](const std::string&) {
    if (!owner) return;
    if (PowerUpButton* entry = owner->Find(key)) owner->TryBuyPowerUp(*entry, entry->paysWithAds);
  });
  EvaluateAvailability();
}

bool PowerUpButton::Owned() const {
  // Without a manager in the level nothing can be switched on, so nothing is sold.
  return !PowerUpManager::HasInstance() || PowerUpManager::Instance().PowerUpStatus(key);
}

bool PowerUpButton::Available() const {
  const bool affordable = User::user().currency >= price;
  return (affordable || ads) && !Owned();
}

void PowerUpButton::EvaluateAvailability() {
  const bool affordable = User::user().currency >= price;
  paysWithAds = ads && !affordable;
  priceTag->SetActive(!paysWithAds);
  adsTag->SetActive(paysWithAds);
  // Owned, or too dear with no video to pay: greyed out, and presses are ignored.
  button->Active(Available());
}
