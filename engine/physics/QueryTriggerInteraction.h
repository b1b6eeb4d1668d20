#pragma once
// Whether a physics query sees trigger colliders.

namespace engine {

enum class QueryTriggerInteraction {
  UseGlobal,  // Physics::queriesHitTriggers() decides (true unless changed)
  Ignore,
  Collide,
};

}  // namespace engine
