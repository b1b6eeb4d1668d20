#pragma once
// Which Titan the bot goes for. A player fights the Titan nearest to it, unless
// one is at the tower or on its way there: a tower has five blows in it, and a
// Titan left alone there ends the level sooner than any other, so the raider
// nearest the tower is killed first.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"

namespace engine {
class Node;
}

struct BotTitan {
  engine::Node* node;
  engine::Vec3 position;
  std::string state;
  // It is the one Titan hunting the player; every other one's business is the tower.
  bool chasing;
};

// A Titan walking to the tower from no further than this is the tower's danger.
inline constexpr float kTowerDangerDistance = 50.0f;
// A Titan this near the tower stands at it: between two blows it idles there.
inline constexpr float kAtTowerDistance = 28.0f;

// True when `titan` is hitting the tower, waiting at it or heading for it.
bool RaidsTheTower(const BotTitan& titan, const engine::Vec3& tower);

// The Titan to fight, from the live ones in `titans` (none when it is empty).
const BotTitan* ChooseTarget(const std::vector<BotTitan>& titans, const engine::Vec3& player,
                             const std::optional<engine::Vec3>& tower);
