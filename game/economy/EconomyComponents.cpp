#include "game/economy/EconomyComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/economy/CoinLauncher.h"

void RegisterEconomyComponents(engine::ComponentRegistry& registry) { registry.Register<CoinLauncher>(); }
