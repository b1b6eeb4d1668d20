#include "app/BotPanels.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"
#include "game/ui/UIGenericButton.h"

namespace {

constexpr const char* kRevivePanel = "PanelRevive";
constexpr const char* kVictoryPanel = "PanelVictory";
constexpr const char* kDefeatPanel = "PanelDefeat";

// A button on screen that takes a tap now: an animated one ignores taps while it
// appears or plays its press, a plain one takes them whenever it shows. Both
// panels of a level's end name their buttons alike; only the one shown counts.
bool TakesTaps(engine::Engine& engine, const char* name) {
  std::vector<UIGenericButton*> buttons;
  engine.FindObjectsOfType(buttons);
  for (const UIGenericButton* b : buttons) {
    if (b->sceneObject().name() == name) return b->Active() && b->interactable();
  }
  return true;
}

bool AdShowing(const nlohmann::json& probe) {
  if (!probe.contains("AdManager")) return false;
  const nlohmann::json& ads = probe["AdManager"];
  return ads.value("ShowingVideo", false) || ads.value("ShowingInterstitial", false);
}

}  // namespace

std::optional<BotPanelsPolicy::Revive> BotPanelsPolicy::ParseRevive(const std::string& text) {
  if (text == "accept") return Revive::Accept;
  if (text == "cancel") return Revive::Cancel;
  if (text == "wait") return Revive::Wait;
  if (text == "mixed") return Revive::Mixed;
  return std::nullopt;
}

std::optional<BotPanelsPolicy::Multiply> BotPanelsPolicy::ParseMultiply(const std::string& text) {
  if (text == "none") return Multiply::None;
  if (text == "x2") return Multiply::X2;
  if (text == "x3") return Multiply::X3;
  if (text == "mixed") return Multiply::Mixed;
  return std::nullopt;
}

std::optional<BotPanels::Press> BotPanels::Decide(engine::Engine& engine, const nlohmann::json& probe, double now) {
  const std::string shown =
      probe.contains("UILevel") ? probe["UILevel"].value("shownPanel", std::string()) : std::string();
  if (shown != panel_) {
    // A new panel (or the same one of a new level after the HUD): look at it first.
    panel_ = shown;
    pressed_.clear();
    revive_ = Choice::None;
    multiplies_ = -1;
    // The level is over: the next one starts with its revives untouched.
    if (shown == kVictoryPanel || shown == kDefeatPanel) revives_ = 0;
    readyAt_ = now + engine.random().Range(kShortestLook, kLongestLook);
  }
  // An advert covers the panel: what was pressed is under way, and once it
  // closes the panel is looked at again before the next press.
  if (AdShowing(probe)) {
    readyAt_ = now + kAfterPress;
    return std::nullopt;
  }
  if (now < readyAt_) return std::nullopt;
  std::optional<Press> press;
  if (shown == kRevivePanel) press = OnRevive(engine);
  if (shown == kVictoryPanel || shown == kDefeatPanel) press = OnLevelEnd(engine, shown == kVictoryPanel);
  if (press) readyAt_ = now + kAfterPress;
  return press;
}

std::optional<BotPanels::Press> BotPanels::Once(engine::Engine& engine, const char* button) {
  if (std::find(pressed_.begin(), pressed_.end(), button) != pressed_.end()) return std::nullopt;
  const std::optional<engine::Vec2> at = engine::FindElementScreenCenter(button);
  if (!at || !TakesTaps(engine, button)) return std::nullopt;
  pressed_.emplace_back(button);
  return Press{*at, button};
}

std::optional<BotPanels::Press> BotPanels::OnRevive(engine::Engine& engine) {
  if (revive_ == Choice::None) {
    switch (policy_.revive) {
      case BotPanelsPolicy::Revive::Accept: revive_ = Choice::Revive; break;
      case BotPanelsPolicy::Revive::Cancel: revive_ = Choice::Cancel; break;
      case BotPanelsPolicy::Revive::Wait: revive_ = Choice::Wait; break;
      case BotPanelsPolicy::Revive::Mixed: {
        const Choice all[] = {Choice::Revive, Choice::Cancel, Choice::Wait};
        revive_ = all[engine.random().Range(0, 3)];
        break;
      }
    }
    if (revive_ == Choice::Revive && revives_ >= kMostRevivesALevel) revive_ = Choice::Cancel;
  }
  if (revive_ == Choice::Revive) {
    std::optional<Press> press = Once(engine, "ReviveButton");
    if (press) ++revives_;
    return press;
  }
  if (revive_ == Choice::Cancel) return Once(engine, "CancelButton");
  return std::nullopt;  // the countdown runs out
}

std::optional<BotPanels::Press> BotPanels::OnLevelEnd(engine::Engine& engine, bool won) {
  if (multiplies_ < 0) {
    switch (policy_.multiply) {
      case BotPanelsPolicy::Multiply::None: multiplies_ = 0; break;
      case BotPanelsPolicy::Multiply::X2: multiplies_ = 1; break;
      case BotPanelsPolicy::Multiply::X3: multiplies_ = 2; break;
      case BotPanelsPolicy::Multiply::Mixed: multiplies_ = engine.random().Range(0, 3); break;
    }
  }
  // Each offer is taken once: a video that did not pay leaves it open, and the bot moves on.
  if (multiplies_ >= 1) {
    if (auto press = Once(engine, "MultiplyX2Button")) return press;
  }
  if (multiplies_ >= 2) {
    if (auto press = Once(engine, "MultiplyX3Button")) return press;
  }
  return Once(engine, won ? "NextLevelButton" : "RetryButton");
}
