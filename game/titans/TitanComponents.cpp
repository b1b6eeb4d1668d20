#include "game/titans/TitanComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/titans/ProtectObjective.h"

void RegisterTitanComponents(engine::ComponentRegistry& registry) { registry.Register<ProtectObjective>(); }
