#include "app/BotTarget.h"

#include <limits>

using engine::Vec3;

namespace {

float Apart(const Vec3& a, const Vec3& b) { return Vec3::Distance(a.horizontal(), b.horizontal()); }

}  // namespace

bool RaidsTheTower(const BotTitan& titan, const Vec3& tower) {
  // The chaser walks and strikes at the player, not the tower.
  if (titan.chasing) return false;
  const float d = Apart(titan.position, tower);
  if (titan.state == "Attack") return d < kAtTowerDistance;
  if (titan.state == "Walk") return d < kTowerDangerDistance;
  return titan.state == "Idle" && d < kAtTowerDistance;
}

const BotTitan* ChooseTarget(const std::vector<BotTitan>& titans, const Vec3& player,
                             const std::optional<Vec3>& tower) {
  const BotTitan* nearest = nullptr;
  const BotTitan* raider = nullptr;
  float nearestDistance = std::numeric_limits<float>::infinity();
  float raiderUrgency = std::numeric_limits<float>::infinity();
  for (const BotTitan& t : titans) {
    const float d = Vec3::Distance(t.position, player);
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = &t;
    }
    if (!tower || !RaidsTheTower(t, *tower)) continue;
    // Those at the tower come first, and among them the one the player reaches soonest;
    // then those walking there, the nearest to it first.
    const float toTower = Apart(t.position, *tower);
    const float urgency = toTower < kAtTowerDistance ? d - 1e4f : toTower;
    if (urgency < raiderUrgency) {
      raiderUrgency = urgency;
      raider = &t;
    }
  }
  return raider ? raider : nearest;
}
