#include "game/GameComponents.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"

// Each engine module and game subsystem lists its own components in one function.
void RegisterCoreComponents(engine::ComponentRegistry& registry);
void RegisterTimerComponents(engine::ComponentRegistry& registry);
void RegisterPlayerComponents(engine::ComponentRegistry& registry);
void RegisterPresentationComponents(engine::ComponentRegistry& registry);
void RegisterDevtoolsComponents(engine::ComponentRegistry& registry);
void RegisterGameUiComponents(engine::ComponentRegistry& registry);
void RegisterPlayerAccessoryComponents(engine::ComponentRegistry& registry);

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterAnimationComponents(registry);
  engine::RegisterRenderComponents(registry);
  engine::RegisterUiComponents(registry);
  RegisterCoreComponents(registry);
  RegisterTimerComponents(registry);
  RegisterPlayerComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterDevtoolsComponents(registry);
  RegisterGameUiComponents(registry);
  RegisterPlayerAccessoryComponents(registry);
}
