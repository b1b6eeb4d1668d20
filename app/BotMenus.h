#pragma once
// The built-in player's way through the screens around play: the first-run
// menu's play button, the tutorial's pages, and the start screen, where it may
// buy a power-up in the shop before it presses play. Like the rest of the bot it
// only taps what is on screen, once each button is ready to take the tap; which
// power-up it buys, and whether, draws on the game's seeded random source.

#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine

class BotMenus {
 public:
  // Whether it shops on a start screen: never, on about half of them, or always.
  enum class ShopPolicy { Never, Sometimes, Always };
  // Names as the command line gives them; empty when the name is none of them.
  static std::optional<ShopPolicy> ParseShopPolicy(const std::string& name);

  // A screen just up is left this long before its first tap, as a person reads it,
  // and so is any screen after a tap.
  static constexpr double kReadSeconds = 0.5;
  static constexpr float kSometimesChance = 0.5f;

  struct Press {
    engine::Vec2 at;
    std::string why;
  };

  explicit BotMenus(ShopPolicy shop = ShopPolicy::Sometimes) : shop_(shop) {}

  // The tap a menu on screen asks for now, if any.
  std::optional<Press> Next(engine::Engine& engine, double now);

 private:
  std::optional<Press> OnStartScreen(engine::Engine& engine);
  // The tap on the named button once it is on screen and takes taps.
  static std::optional<Press> Ready(engine::Engine& engine, const std::string& name, const std::string& why);

  ShopPolicy shop_;
  double readUntil_ = -1;
  // The screen it last looked at, and whether it is done shopping there.
  engine::Ref<engine::Component> screen_;
  bool shopped_ = false;
};
