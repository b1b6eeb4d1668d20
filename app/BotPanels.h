#pragma once
// The built-in player's hands on the level's own panels: it takes or lets pass
// the revive offer, takes the coin multiplier videos as far as it is told to,
// and then moves on to the next level or retries, pressing each button where a
// person would see it, a moment after the panel came up. What it takes when its
// policy says "mixed" is drawn from the game's seeded random source.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"

namespace engine {
class Engine;
}

struct BotPanelsPolicy {
  // The revive offer: watch its video, cancel it, or let its countdown run out.
  enum class Revive { Accept, Cancel, Wait, Mixed };
  // How far it takes the multiply offers: none, x2, x2 and then x3.
  enum class Multiply { None, X2, X3, Mixed };
  Revive revive = Revive::Accept;
  Multiply multiply = Multiply::X3;

  // Reads "accept|cancel|wait|mixed" and "none|x2|x3|mixed"; empty when not one of them.
  static std::optional<Revive> ParseRevive(const std::string& text);
  static std::optional<Multiply> ParseMultiply(const std::string& text);
};

class BotPanels {
 public:
  // A person takes this long, in seconds, to read a panel before pressing on it
  // (both ends included), and waits this long after a press for what it does.
  static constexpr float kShortestLook = 0.4f;
  static constexpr float kLongestLook = 0.9f;
  static constexpr float kAfterPress = 1.0f;
  // Revives a level allows without end; a person who has watched this many
  // videos on one level and still not won it gives the level up, and so does the
  // bot: past this, an offer it would take is cancelled.
  static constexpr int kMostRevivesALevel = 3;

  struct Press {
    engine::Vec2 at;
    const char* button;  // the name it was found by
  };

  explicit BotPanels(BotPanelsPolicy policy) : policy_(policy) {}

  // From the state probe and the buttons on screen: the press to make now, if any.
  std::optional<Press> Decide(engine::Engine& engine, const nlohmann::json& probe, double now);

 private:
  enum class Choice { None, Revive, Cancel, Wait };
  // The tap on `button` once it is on screen and takes taps, if not pressed on this panel yet.
  std::optional<Press> Once(engine::Engine& engine, const char* button);
  std::optional<Press> OnRevive(engine::Engine& engine);
  std::optional<Press> OnLevelEnd(engine::Engine& engine, bool won);

  BotPanelsPolicy policy_;
  std::string panel_;  // the panel it last saw
  double readyAt_ = 0;
  Choice revive_ = Choice::None;
  int revives_ = 0;  // revive videos taken on this level
  int multiplies_ = -1;  // how many multiply offers it takes on this panel; -1 undecided
  std::vector<std::string> pressed_;  // buttons pressed on this panel
};
