/*
 * Registers the five core components under one call; a further core component that content should
 * name needs its own Register line here.
 */
#include "game/core/CoreComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/core/AnalyticsController.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/core/PoolWarmUp.h"

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
  registry.Register<Global>();
  registry.Register<GameMain>();
  registry.Register<AnalyticsController>();
  registry.Register<Game>();
  registry.Register<PoolWarmUp>();
}
