#pragma once
// One entry of the power-up shop: which power-up it sells, for how many coins,
// whether a rewarded video can pay for it when the balance is short, and the
// objects that show it. A plain record edited inside the shop's list.

#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/ui/UIGenericButton.h"

class UIPowerUpsPanel;

class PowerUpButton {
 public:
  // The power-up's name as the power-up manager knows it.
  std::string key;
  int price = 0;
  // A rewarded video pays for it when the balance is below the price.
  bool ads = false;
  // Shows the price; holds a text label among its children.
  engine::Ref<engine::SceneObject> priceTag;
  // Shows that the entry costs a video.
  engine::Ref<engine::SceneObject> adsTag;
  engine::Ref<UIGenericButton> button;

  // Set by Initialize: the shop the entry belongs to.
  engine::Ref<UIPowerUpsPanel> panel;
  // The next press pays with a video.
  bool paysWithAds = false;

  static void Properties(engine::PropertyDeclaration<PowerUpButton>& p) {
    p.Add("key", &PowerUpButton::key)
        .Add("price", &PowerUpButton::price)
        .AtLeast(0)
        .Add("ads", &PowerUpButton::ads)
        .Add("priceTag", &PowerUpButton::priceTag)
        .Add("adsTag", &PowerUpButton::adsTag)
        .Add("button", &PowerUpButton::button);
  }

  // Binds the entry to its shop: shows the price, listens to the button, and
  // decides how it can be had now.
  void Initialize(UIPowerUpsPanel& shop);
  // Decides whether the entry can be bought now and how it is paid, and shows it.
  void EvaluateAvailability();
  // Whether the power-up is on already.
  bool Owned() const;
  // Whether a press now would buy it, with coins or a video.
  bool Available() const;
};
