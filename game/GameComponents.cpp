#include "game/GameComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"

// Each engine module and game subsystem lists its own components in one function.
void RegisterCoreComponents(engine::ComponentRegistry& registry);

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterRenderComponents(registry);
  engine::RegisterUiComponents(registry);
  RegisterCoreComponents(registry);
}
