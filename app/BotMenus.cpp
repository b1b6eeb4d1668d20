/*
 * Turns whichever menu screen exists into at most one tap per call, which Bot::Act plays before it
 * considers the fight. Next tracks the current screen and holds taps back until a reading delay
 * has passed, then hands over to Ready for a fixed button or to OnStartScreen for shopping and
 * play. An empty result leaves the turn to the rest of the bot.
 */
#include "app/BotMenus.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiModule.h"
#include "game/ui/PowerUpButton.h"
#include "game/ui/UIGenericButton.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuTutorial.h"
#include "game/ui/UIPowerUpsPanel.h"
#include "game/ui/UITutorial.h"

std::optional<BotMenus::ShopPolicy> BotMenus::ParseShopPolicy(const std::string& name) {
  if (name == "never") return ShopPolicy::Never;
  if (name == "sometimes") return ShopPolicy::Sometimes;
  if (name == "always") return ShopPolicy::Always;
  return std::nullopt;
}

// The button must exist, be active and interactable, and have a screen position; failing any of
// these gives no tap, so the caller simply asks again on a later look.
std::optional<BotMenus::Press> BotMenus::Ready(engine::Engine& engine, const std::string& name,
                                               const std::string& why) {
  engine::SceneObject* object = engine.FindObject(name);
  const UIGenericButton* button = object ? object->GetComponent<UIGenericButton>() : nullptr;
  if (!button || !button->Active() || !button->interactable()) return std::nullopt;
  const std::optional<engine::Vec2> at = engine::FindElementScreenCenter(name);
  if (!at) return std::nullopt;
  return Press{*at, why};
}

std::optional<BotMenus::Press> BotMenus::Next(engine::Engine& engine, double now) {
  UIMainMenuTutorial* firstRun = engine.FindFirstObjectOfType<UIMainMenuTutorial>();
  UITutorial* tutorial = engine.FindFirstObjectOfType<UITutorial>();
  UIMainMenu* startScreen = engine.FindFirstObjectOfType<UIMainMenu>();
  // When several of these screens exist at once, the first-run menu wins over the tutorial, and
  // the tutorial over the start screen; the choice of press below keeps the same order.
  engine::Component* screen = firstRun ? static_cast<engine::Component*>(firstRun)
                              : tutorial ? static_cast<engine::Component*>(tutorial)
                                         : startScreen;
  if (screen != screen_.get()) {
    // A new screen: read it first.
    screen_ = screen;
    shopped_ = false;
    readUntil_ = now + kReadSeconds;
  }
  if (!screen || now < readUntil_) return std::nullopt;
  std::optional<Press> press = firstRun  ? Ready(engine, "Play", "the first-run menu's play")
                               : tutorial ? Ready(engine, "Next", "the tutorial's next")
                                          : OnStartScreen(engine);
  // Only a real press restarts the wait: a tap at 10.0 allows the next from 10.5, while a button
  // not yet ready is tried again at the next call.
  if (press) readUntil_ = now + kReadSeconds;
  return press;
}

std::optional<BotMenus::Press> BotMenus::OnStartScreen(engine::Engine& engine) {
  UIPowerUpsPanel* shop = engine.FindFirstObjectOfType<UIPowerUpsPanel>();
  if (shop && shop->videoRunning()) return std::nullopt;  // the video pays, or not, first
  if (shop && !shopped_) {
    // Set before the outcome is known, so a declined or failed purchase is not tried again on this
    // screen.
    shopped_ = true;
    // Only Sometimes draws a random number here, so changing the policy shifts later draws under
    // the same seed.
    const bool buys = shop_ == ShopPolicy::Always ||
                      (shop_ == ShopPolicy::Sometimes && engine.random().value() < kSometimesChance);
    std::vector<const PowerUpButton*> offered;
    for (const PowerUpButton& entry : shop->powerUps()) {
      if (entry.Available()) offered.push_back(&entry);
    }
    if (buys && !offered.empty()) {
      const PowerUpButton& pick = *offered[static_cast<size_t>(engine.random().Range(0, static_cast<int>(offered.size())))];
      const std::string name = pick.button->sceneObject().name();
      if (std::optional<Press> press = Ready(engine, name, "buy " + pick.key)) return press;
    }
  }
  return Ready(engine, "Play", "the start screen's play");
}
