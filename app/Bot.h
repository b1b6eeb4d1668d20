#pragma once
// A player made of code, for testers and soak runs. It sees what a person sees
// and what the state probe shows (the game's state, the player's, each Titan's)
// and answers only with taps and drags on screen positions, pushed into the input
// as a finger's would be: it throws the hook at props that lead behind the Titan
// it goes for (the nearest, or one raiding the tower), away from a Titan that
// strikes at it, and at the weak spot once it is behind one (looking up at the
// neck first when it is close); with nothing useful in view it swipes to turn the
// view, and runs round a Titan that hunts it toward its back. Its choices
// draw on the game's seeded random source, so a seed replays a run.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/BotMenus.h"
#include "app/BotPanels.h"
#include "app/BotTarget.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Vec3.h"

namespace engine {
class Camera;
class ComponentRegistry;
class Engine;
class InputModule;
class Node;
}  // namespace engine

class Bot {
 public:
  // How often it looks and decides, in seconds of game time.
  static constexpr double kThinkEvery = 0.25;
  // A throw is a press released a frame later on the same pixel; a swipe is long
  // and far enough never to be taken for one, and no longer than this on a
  // 1080-pixel-wide screen.
  static constexpr float kMaxSwipePixels = 500.0f;
  // Hook throws reach no further than this.
  static constexpr float kHookReach = 90.0f;
  // A long throw arcs over its mark: the weak spot is thrown at from no further than this.
  static constexpr float kStrikeReach = 35.0f;
  // Behind a Titan is this far off its facing, or more.
  static constexpr float kBehindDegrees = 100.0f;
  // A Titan this near that strikes is run from.
  static constexpr float kDangerDistance = 30.0f;

  Bot(engine::InputModule& input, const engine::ComponentRegistry& registry,
      BotMenus::ShopPolicy shop = BotMenus::ShopPolicy::Sometimes, BotPanelsPolicy panels = {});

  // Before each frame: looks, decides and pushes this frame's pointer events.
  void Act(engine::Engine& engine, double now);

 private:
  void Think(engine::Engine& engine, const nlohmann::json& probe);
  // Fights `titan`, getting out of the way of `striker` first when one is given.
  void Fight(engine::Engine& engine, const BotTitan& titan, const BotTitan* striker, const engine::Vec3& player);
  // True once the running player has been held in one spot for a while (then the
  // wait starts again).
  bool Stuck(const engine::Vec3& player, double now);
  static std::vector<BotTitan> LiveTitans(engine::Engine& engine, const nlohmann::json& probe);
  // A hookable prop in view and in reach, scored by `score` with a little chance
  // added; none when no prop scores above `atLeast`.
  template <class Score>
  std::optional<engine::Vec2> PickProp(engine::Engine& engine, const engine::Vec3& player, float atLeast, Score score);
  static std::optional<engine::Vec2> OnScreen(const engine::Vec3& world);
  void SwipeToward(const engine::Vec3& player, const engine::Vec3& goal);
  // A swipe that turns the view round and up or down toward `point`; the bot looks
  // again as soon as it is done.
  void LookAt(const engine::Vec3& point);
  // A swipe across the middle of the screen that turns the view `turn` degrees to the
  // right and `rise` up, each bounded to one swipe's length.
  void SwipeBy(const engine::Camera& camera, float turn, float rise);
  // Held where it stands: a throw at any prop in view, or a look further round.
  void LookForAWayOut(engine::Engine& engine, const engine::Vec3& player, const BotTitan& titan);

  void Tap(engine::Vec2 at, const char* why);
  void Swipe(engine::Vec2 from, engine::Vec2 to);
  void Push(engine::InputEventKind kind, engine::Vec2 at);
  void PlayGesture();

  engine::InputModule& input_;
  const engine::ComponentRegistry& registry_;
  BotMenus menus_;
  BotPanels panels_;
  double nextThink_ = 0;
  // The side of the Titan it goes round when nothing is in view to hook.
  const engine::Node* sideOf_ = nullptr;
  float side_ = 25.0f;
  engine::Vec3 stuckAt_;
  double stuckSince_ = 0;
  // Set while the player is off the move (in flight, hit, between levels).
  bool offTheMove_ = true;
  // Held where it stands until it is on the move again: looking round for a way out,
  // and whether its last look ended in a throw.
  bool lookingRound_ = false;
  bool threwLastLook_ = false;
  // Where the player was when it last threw at a prop to go round a Titan.
  std::optional<engine::Vec3> lastThrowFrom_;

  // The gesture under way: points to visit, one a frame, pressed along them.
  std::vector<engine::Vec2> path_;
  size_t pathAt_ = 0;
};
