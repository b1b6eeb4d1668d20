#include "engine/content/ComponentRegistry.h"

void RegisterCoreComponents(engine::ComponentRegistry& registry) { (void)registry; }
