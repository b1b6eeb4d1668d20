#include "game/ui/GameUiComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/ui/UIGenericButton.h"
#include "game/ui/UIMainMenuTutorial.h"
#include "game/ui/UITutorial.h"

void RegisterGameUiComponents(engine::ComponentRegistry& registry) {
  registry.Register<UIGenericButton>();
  registry.Register<UIMainMenuTutorial>();
  registry.Register<UITutorial>();
}
