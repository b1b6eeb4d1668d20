#pragma once
// What the level controller keeps of a Titan: whether it is dead, and the event
// it raises when it dies. The Titan component derives from this, so the level
// counts kills and decides victory without knowing anything else about Titans.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class LevelTitan : public engine::Component {
 public:
  // Raised when the Titan has died (the weak-spot marker hides on it).
  engine::Event<> onDeath;

  virtual bool IsDead() const = 0;
};
