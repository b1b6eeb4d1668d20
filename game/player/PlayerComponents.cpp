/*
 * Hands the registry it is given four component types, one Register call for each, and keeps no
 * state of its own between or after those calls.
 */
#include "game/player/PlayerComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/player/Hitbox.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerLevelStart.h"
#include "game/player/PlayerMovementController.h"

// The player's components, listed for the content loader.
void RegisterPlayerComponents(engine::ComponentRegistry& registry) {
  registry.Register<PlayerMovementController>();
  registry.Register<Hitbox>();
  registry.Register<PlayerController>();
  registry.Register<PlayerLevelStart>();
}
