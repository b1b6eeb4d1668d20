/*
 * Adds the Titan subsystem's component classes to the caller's registry, one explicit Register
 * call for each class.
 */
#include "game/titans/TitanComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/titans/ProtectObjective.h"
#include "game/titans/TargetIndicator.h"
#include "game/titans/Titan.h"

void RegisterTitanComponents(engine::ComponentRegistry& registry) {
  registry.Register<ProtectObjective>();
  registry.Register<TargetIndicator>();
  registry.Register<Titan>();
}
