/*
 * Puts AdManager into the registry, so content can name it.
 */
#include "game/ads/AdsComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/ads/AdManager.h"

void RegisterAdsComponents(engine::ComponentRegistry& registry) { registry.Register<AdManager>(); }
