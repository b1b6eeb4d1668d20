#pragma once
// What the level controller needs of the tower the player protects: rebuilding it
// when the player buys a revive after it fell. The tower component derives from this.

#include "engine/core/Component.h"

class LevelTower : public engine::Component {
 public:
  virtual void Restore() = 0;
};
