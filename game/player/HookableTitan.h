#pragma once
// What the hook asks of a Titan whose weak spot was tapped. The Titan component
// implements it; the player finds it on the tapped "Hurtbox" or above it, and
// never needs to know the Titan's own class.

namespace engine {
class Node;
}  // namespace engine

class HookableTitan {
 public:
  virtual ~HookableTitan() = default;
  // The Titan's own node: where it stands and which way it faces.
  virtual const engine::Node& body() const = 0;
  // The point the hook aims at for a kill, just behind the weak spot.
  virtual engine::Node& LookAtDeath() = 0;
};
