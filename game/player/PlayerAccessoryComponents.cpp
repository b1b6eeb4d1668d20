#include "game/player/PlayerAccessoryComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/player/PlayerKillMarker.h"
#include "game/player/PlayerScarf.h"

// The player's accessories (the trailing scarf, the kill camera marker) for the content loader.
void RegisterPlayerAccessoryComponents(engine::ComponentRegistry& registry) {
  registry.Register<PlayerScarf>();
  registry.Register<PlayerKillMarker>();
}
