#include "engine/content/ComponentRegistry.h"
#include "game/presentation/Shaker.h"

void RegisterPresentationComponents(engine::ComponentRegistry& registry) { registry.Register<Shaker>("Shaker"); }
