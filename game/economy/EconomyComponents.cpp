/*
 * Registers four component types with the caller's registry, which is borrowed for the call;
 * nothing is kept here.
 */
#include "game/economy/EconomyComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/economy/Coin.h"
#include "game/economy/CoinLauncher.h"
#include "game/economy/DestroyAfter.h"
#include "game/economy/PowerUpManager.h"

void RegisterEconomyComponents(engine::ComponentRegistry& registry) {
  registry.Register<Coin>();
  registry.Register<CoinLauncher>();
  registry.Register<DestroyAfter>();
  registry.Register<PowerUpManager>();
}
