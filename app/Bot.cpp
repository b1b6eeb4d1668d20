#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/content/StateProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/input/InputModule.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/titans/ProtectObjective.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr const char* kHookable = "Hookable";
constexpr const char* kWeakSpot = "Hurtbox";
constexpr int kSwipeFrames = 20;
constexpr float kFarEnoughBehind = 20.0f;
constexpr float kWayRound = 30.0f;
constexpr float kNoWay = 1e6f;
// A Titan's fists come down within about 10 units of it: this is well clear.
constexpr float kClearOfBlow = 20.0f;
// Round a Titan that hunts the player: this far from it (its blow reaches about 14),
// aiming this many degrees further round than where the player is.
constexpr float kOrbitRadius = 22.0f;
constexpr float kOrbitLead = 60.0f;
// Swipes are sized on a screen this wide and scaled to the real one.
constexpr float kReferenceWidth = 1080.0f;
// The level's camera turns 0.12 degrees for each pixel a finger crosses on that screen.
constexpr float kSwipePixelsPerDegree = 1.0f / 0.12f;
// A player on the move that has gone no further than this in this long is held by something.
constexpr float kStuckDistance = 2.0f;
constexpr double kStuckSeconds = 1.5;
// How far each look for a way out turns the view.
constexpr float kLookRoundDegrees = 60.0f;

Vec3 ReadVec3(const nlohmann::json& v) {
  if (!v.is_array() || v.size() != 3) return {};
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

engine::Node* FindNamed(engine::Node& under, const std::string& name) {
  for (engine::Node* child : under.children()) {
    if (child->sceneObject().name() == name) return child;
    if (engine::Node* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

// How far `at` lies behind the Titan, along the way its back faces.
float Behindness(const Vec3& at, const Vec3& titan, const Vec3& titanForward) {
  return Vec3::Dot((at - titan).horizontal(), -titanForward.horizontal().normalized());
}

// How good a place `at` is to strike from: far behind the Titan is no better than
// just behind it (and the level's far walls lead nowhere), and near it is better.
float StrikingPlace(const Vec3& at, const Vec3& titan, const Vec3& titanForward) {
  return std::min(Behindness(at, titan, titanForward), kFarEnoughBehind) -
         0.2f * Vec3::Distance(at.horizontal(), titan.horizontal());
}

// How well out of a Titan's blow `at` is: farther than kClearOfBlow is no better,
// and beyond the way round it worse and worse (the farthest prop of all lies across
// the level or at its edge, and the fight is lost on the way back; such a prop is
// taken only when nothing nearer is in view). Behind the Titan is a little better,
// as the next strike comes from there.
float Clearance(const Vec3& at, const Vec3& titan, const Vec3& titanForward) {
  const float d = Vec3::Distance(at.horizontal(), titan.horizontal());
  const float away = std::min(d, kClearOfBlow) - 0.2f * std::max(0.0f, d - kWayRound);
  return away + 0.25f * std::min(Behindness(at, titan, titanForward), kFarEnoughBehind);
}

}  // namespace

Bot::Bot(engine::InputModule& input, const engine::ComponentRegistry& registry, BotMenus::ShopPolicy shop,
         BotPanelsPolicy panels)
    : input_(input), registry_(registry), menus_(shop), panels_(panels) {}

void Bot::Act(engine::Engine& engine, double now) {
  if (pathAt_ < path_.size()) {
    PlayGesture();
    return;
  }
  if (now < nextThink_) return;
  nextThink_ = now + kThinkEvery;
  if (const std::optional<BotMenus::Press> press = menus_.Next(engine, now)) {
    Tap(press->at, press->why.c_str());
    return;
  }
  Think(engine, engine::CollectProbe(engine, registry_));
}

void Bot::Think(engine::Engine& engine, const nlohmann::json& probe) {
  if (const auto press = panels_.Decide(engine, probe, engine.clock().realTime)) return Tap(press->at, press->button);
  if (!probe.contains("Game") || !probe.contains("PlayerController")) return;
  const nlohmann::json& player = probe["PlayerController"];
  // After a revive the level stays in its Revive state for good, and play goes on.
  const std::string state = probe["Game"].value("state", "");
  // Only a player on the move takes a throw; mid-flight the bot waits for the landing.
  if ((state != "Play" && state != "Revive") || !player.value("inputActive", false) ||
      player.value("CurrentState", "") != "Moving" || player.value("hooking", false)) {
    offTheMove_ = true;
    return;
  }
  const Vec3 at = ReadVec3(player.value("position", nlohmann::json()));
  const std::vector<BotTitan> titans = LiveTitans(engine, probe);
  std::optional<Vec3> tower;
  if (const ProtectObjective* t = ProtectObjective::instance.get()) tower = t->node().position();
  const BotTitan* target = ChooseTarget(titans, at, tower);
  if (!target) return;
  // Whichever Titan is about to strike at the player is the one to get away from.
  const BotTitan* striker = nullptr;
  float strikerDistance = kDangerDistance;
  for (const BotTitan& t : titans) {
    const float d = Vec3::Distance(at.horizontal(), t.position.horizontal());
    if (t.chasing && t.state == "Attack" && d < strikerDistance) {
      strikerDistance = d;
      striker = &t;
    }
  }
  if (Stuck(at, engine.clock().gameTime) && !lookingRound_) {
    // Held where it stands, it looks for a way out until it is on the move again,
    // going round the Titan the other way from then on.
    lookingRound_ = true;
    threwLastLook_ = false;
    side_ = -side_;
  }
  if (lookingRound_) return LookForAWayOut(engine, at, *target);
  Fight(engine, *target, striker, at);
}

bool Bot::Stuck(const Vec3& player, double now) {
  // The wait starts again after any time off the move (a flight, a blow, the level's
  // start), but not after the bot's own swipes: a player held at a Titan's feet while
  // the bot turns the view this way and that is stuck all the same.
  const bool resumed = std::exchange(offTheMove_, false);
  if (resumed || Vec3::Distance(player.horizontal(), stuckAt_.horizontal()) > kStuckDistance) {
    stuckAt_ = player;
    stuckSince_ = now;
    lookingRound_ = false;
    return false;
  }
  if (now - stuckSince_ < kStuckSeconds) return false;
  stuckSince_ = now;
  return true;
}

std::vector<BotTitan> Bot::LiveTitans(engine::Engine& engine, const nlohmann::json& probe) {
  std::vector<BotTitan> live;
  if (!probe.contains("Titan")) return live;
  for (const nlohmann::json& t : probe["Titan"].value("titans", nlohmann::json::array())) {
    if (t.value("IsDead", true)) continue;
    engine::SceneObject* object = engine.FindObject(t.value("name", ""));
    if (!object) continue;
    live.push_back(BotTitan{&object->node(), ReadVec3(t.value("position", nlohmann::json())), t.value("state", ""),
                            t.value("chasing", false)});
  }
  return live;
}

void Bot::Fight(engine::Engine& engine, const BotTitan& titan, const BotTitan* striker, const Vec3& player) {
  const Vec3 facing = titan.node->forward().horizontal().normalized();
  const float off = std::abs(Vec3::SignedAngle((player - titan.position).horizontal(), facing, Vec3::up()));
  const bool behind = off >= kBehindDegrees;

  // A Titan striking at the player close by: get clear of its blow first, but stay in
  // the fight. Behind the one it fights, the strike comes first.
  if (striker && !(striker == &titan && behind)) {
    const Vec3 strikerFacing = striker->node->forward().horizontal().normalized();
    const auto clearance = [&](const Vec3& p) { return Clearance(p, striker->position, strikerFacing); };
    if (auto prop = PickProp(engine, player, clearance(player) + 3.0f, clearance)) {
      Tap(*prop, "away from a blow");
      return;
    }
  }

  if (behind) {
    // The weak spot's shape, not its node, is what a throw must meet.
    const engine::Node* weakSpot = FindNamed(*titan.node, kWeakSpot);
    const engine::Collider* shape = weakSpot ? weakSpot->sceneObject().GetComponent<engine::Collider>() : nullptr;
    if (shape && Vec3::Distance(shape->bounds().center, player) < kStrikeReach) {
      if (auto spot = OnScreen(shape->bounds().center)) {
        Tap(*spot, "the weak spot");
        return;
      }
      // Close behind a Titan its neck is high above the view: look up at it (and round,
      // when it is off to a side), swipe after swipe, before it turns.
      LookAt(shape->bounds().center);
      return;
    }
    SwipeToward(player, titan.position);
    return;
  }

  // Props that are better places to strike from than where the player is bring it round.
  // A throw that left the player where it was (the prop it stands on, one it cannot
  // reach past an edge) is not thrown again from there: it runs on instead.
  const bool wentNowhere = lastThrowFrom_ && Vec3::Distance(*lastThrowFrom_, player) < kStuckDistance;
  const float here = StrikingPlace(player, titan.position, facing);
  const auto furtherRound = [&](const Vec3& p) {
    // Not into its arms: the props right in front of it count for less.
    const float front = -Behindness(p, titan.position, facing);
    const float side = std::abs(Vec3::Dot((p - titan.position).horizontal(), Vec3::Cross(Vec3::up(), facing)));
    // Beyond this it is no way round the Titan: over the level's back wall lies nothing.
    if (Vec3::Distance(p.horizontal(), titan.position.horizontal()) > kWayRound) return -kNoWay;
    return StrikingPlace(p, titan.position, facing) - (front > 0 && side < 12.0f ? 20.0f : 0.0f);
  };
  if (auto prop = wentNowhere ? std::nullopt : PickProp(engine, player, here + 3.0f, furtherRound)) {
    lastThrowFrom_ = player;
    Tap(*prop, "a prop further round");
    return;
  }
  // Nothing useful in view: look toward a point beside and behind the Titan, on one
  // side for as long as it fights that Titan (choosing anew each look only wobbles
  // the view from side to side).
  if (sideOf_ != titan.node) {
    sideOf_ = titan.node;
    side_ = engine.random().value() < 0.5f ? 25.0f : -25.0f;
  }
  if (titan.chasing) {
    // A Titan hunting the player walks at it and turns after it: run round it, just
    // out of its reach, on the side the player is already on, toward its back.
    const Vec3 away = (player - titan.position).horizontal().normalized();
    const float toBack = Vec3::Dot(away, Vec3::Cross(Vec3::up(), facing)) >= 0 ? kOrbitLead : -kOrbitLead;
    SwipeToward(player, titan.position + engine::Quat::AngleAxis(toBack, Vec3::up()) * away * kOrbitRadius);
    return;
  }
  const Vec3 side = Vec3::Cross(Vec3::up(), facing) * side_;
  SwipeToward(player, titan.position - facing * 25.0f + side);
}

template <class Score>
std::optional<Vec2> Bot::PickProp(engine::Engine& engine, const Vec3& player, float atLeast, Score score) {
  std::optional<Vec2> best;
  float bestScore = atLeast;
  for (engine::Component* c : engine.components()) {
    auto* collider = dynamic_cast<engine::Collider*>(c);
    if (!collider || collider->destroyed() || !collider->sceneObject().activeInHierarchy()) continue;
    if (collider->sceneObject().tag() != kHookable || collider->sceneObject().name() == kWeakSpot) continue;
    // Aim a little above the middle of its shape, where a throw meets it first.
    const engine::Bounds bounds = collider->bounds();
    const Vec3 aim = bounds.center + Vec3(0, bounds.extents.y * 0.3f, 0);
    const float d = Vec3::Distance(aim, player);
    if (d < 6.0f || d > kHookReach) continue;
    const std::optional<Vec2> on = OnScreen(aim);
    if (!on) continue;
    const float s = score(aim) + engine.random().Range(0.0f, 4.0f);
    if (s <= bestScore) continue;
    bestScore = s;
    best = on;
  }
  return best;
}

std::optional<Vec2> Bot::OnScreen(const Vec3& world) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  const Vec3 p = camera->WorldToScreenPoint(world);
  const float w = static_cast<float>(camera->pixelWidth());
  const float h = static_cast<float>(camera->pixelHeight());
  // Off the edges, or under the top and bottom bands where the level's buttons sit.
  if (p.z <= 0 || p.x < w * 0.05f || p.x > w * 0.95f || p.y < h * 0.1f || p.y > h * 0.85f) return std::nullopt;
  return Vec2{p.x, p.y};
}

void Bot::SwipeToward(const Vec3& player, const Vec3& goal) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const Vec3 look = camera->node().forward().horizontal();
  const float turn = Vec3::SignedAngle(look, (goal - player).horizontal(), Vec3::up());
  if (std::abs(turn) < 10.0f) return;
  SwipeBy(*camera, turn, 0.0f);
}

void Bot::LookAt(const Vec3& point) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const Vec3 eye = camera->node().position();
  const Vec3 look = camera->node().forward();
  const Vec3 to = point - eye;
  const float turn = Vec3::SignedAngle(look.horizontal(), to.horizontal(), Vec3::up());
  const float rise = std::atan2(to.y, to.horizontal().magnitude()) * engine::Mathf::Rad2Deg -
                     std::asin(engine::Mathf::Clamp(look.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
  SwipeBy(*camera, turn, rise);
  // The next look comes as soon as this swipe is done, not a think later.
  nextThink_ = 0;
}

void Bot::SwipeBy(const engine::Camera& camera, float turn, float rise) {
  const float w = static_cast<float>(camera.pixelWidth());
  const float h = static_cast<float>(camera.pixelHeight());
  // A finger moved right turns the view right, and one moved up looks up, by the
  // share of the screen's width it crossed; a swipe turns it a bounded step at a time.
  const float perDegree = kSwipePixelsPerDegree * w / kReferenceWidth;
  const float most = kMaxSwipePixels * w / kReferenceWidth;
  const Vec2 move{engine::Mathf::Clamp(turn * perDegree, -most, most),
                  engine::Mathf::Clamp(rise * perDegree, -most, most)};
  const Vec2 from{w * 0.5f - move.x * 0.5f, h * 0.5f - move.y * 0.5f};
  Swipe(from, {from.x + move.x, from.y + move.y});
}

void Bot::LookForAWayOut(engine::Engine& engine, const Vec3& player, const BotTitan& titan) {
  // Running into a wall or a corner, caught on a ledge or among a fallen Titan's
  // limbs: any throw gets out, and the nearer it lands to the Titan the better.
  // When the last one did not (a tree in its way, say), or nothing is in view, it
  // looks further round, level with the props: the fight's look, down at the ground
  // and toward the Titan, may be what hides them all.
  if (!threwLastLook_) {
    if (auto prop = PickProp(engine, player, -kNoWay, [&](const Vec3& p) {
          return -Vec3::Distance(p.horizontal(), titan.position.horizontal());
        })) {
      threwLastLook_ = true;
      Tap(*prop, "out of a corner");
      return;
    }
  }
  threwLastLook_ = false;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const Vec3 eye = camera->node().position();
  const Vec3 round =
      engine::Quat::AngleAxis(side_ > 0 ? kLookRoundDegrees : -kLookRoundDegrees, Vec3::up()) *
      camera->node().forward().horizontal().normalized();
  LookAt(eye + round * 50.0f + Vec3(0, 10.0f, 0));
}

// ---------------------------------------------------------------- gestures

void Bot::Tap(Vec2 at, const char* why) {
  engine::Trace::Write("bot", {{"gesture", "tap"}, {"why", why}, {"at", {at.x, at.y}}});
  path_.assign({at, at});
  pathAt_ = 0;
}

void Bot::Swipe(Vec2 from, Vec2 to) {
  engine::Trace::Write("bot", {{"gesture", "swipe"}, {"from", {from.x, from.y}}, {"to", {to.x, to.y}}});
  path_.clear();
  for (int i = 0; i <= kSwipeFrames; ++i) {
    const float f = static_cast<float>(i) / kSwipeFrames;
    path_.push_back({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
  }
  pathAt_ = 0;
}

void Bot::PlayGesture() {
  const Vec2 at = path_[pathAt_];
  if (pathAt_ == 0) {
    Push((engine::InputEventKind::PointerMove), at);
    Push((engine::InputEventKind::PointerDown), at);
  } else if (pathAt_ + 1 == path_.size()) {
    Push((engine::InputEventKind::PointerMove), at);
    Push((engine::InputEventKind::PointerUp), at);
  } else {
    Push((engine::InputEventKind::PointerMove), at);
  }
  ++pathAt_;
}

void Bot::Push(engine::InputEventKind kind, Vec2 at) {
  engine::InputEvent e;
  e.kind = kind;
  e.x = at.x;
  e.y = at.y;
  e.scripted = true;
  input_.Push(e);
}
