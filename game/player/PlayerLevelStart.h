#pragma once
// Starts the level on its own for a scene that has no level controller to do it
// (the level scene today, tests, tools): puts the player at the start point,
// frames it with the idle camera for `delay` seconds, then starts play. Where a
// level controller places and starts the player, this component is left out.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PlayerLevelStart : public engine::Component {
 public:
  static void Properties(engine::PropertyDeclaration<PlayerLevelStart>& s) {
    s.Add("startPoint", &PlayerLevelStart::startPoint_).Add("delay", &PlayerLevelStart::delay_).AtLeast(0);
  }

  void Start() override;

 private:
  engine::Routine StartAfterDelay();

  engine::Ref<engine::Node> startPoint_;
  float delay_ = 0;
};
