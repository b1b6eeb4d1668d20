#pragma once
// The static ground of the level workload: a 400 x 400 ground with its top at y = 0
// and 20 pillars of 4 x 30 x 4 in a row along x, all colliders of `level`.

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"

namespace bench {

constexpr int kPillars = 20;
// The row runs along x at this z, from x = -95 every 10 units.
constexpr float kPillarRowZ = 60.0f;

inline void AddGroundAndPillars(engine::SceneObject& level) {
  auto& ground = level.AddComponent<engine::BoxCollider>();
  ground.size(engine::Vec3(400, 1, 400));
  ground.center(engine::Vec3(0, -0.5f, 0));
  for (int i = 0; i < kPillars; ++i) {
    auto& pillar = level.AddComponent<engine::BoxCollider>();
    pillar.size(engine::Vec3(4, 30, 4));
    pillar.center(engine::Vec3(-95.0f + 10.0f * static_cast<float>(i), 15, kPillarRowZ));
  }
}

}  // namespace bench
