/*
 * Passes each UI component class to the content registry as a template argument, so this source
 * includes the classes' headers while its own header needs only a forward declaration of the
 * registry.
 */
#include "game/ui/GameUiComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/ui/HookHint.h"
#include "game/ui/TapHereMessage.h"
#include "game/ui/TowerMarker.h"
#include "game/ui/UIGenericButton.h"
#include "game/ui/UILevel.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuTutorial.h"
#include "game/ui/UIPanelDefeat.h"
#include "game/ui/UIPanelInGame.h"
#include "game/ui/UIPanelRevive.h"
#include "game/ui/UIPanelVictory.h"
#include "game/ui/UIPowerUpsPanel.h"
#include "game/ui/UITravelCoin.h"
#include "game/ui/UITutorial.h"

// PowerUpButton is not listed because it is a plain record inside the shop's list, not a
// component.
void RegisterGameUiComponents(engine::ComponentRegistry& registry) {
  registry.Register<UIGenericButton>();
  registry.Register<UIMainMenuTutorial>();
  registry.Register<UILevel>();
  registry.Register<UIPanelInGame>();
  registry.Register<UIPanelRevive>();
  registry.Register<UIMainMenu>();
  registry.Register<UITutorial>();
  registry.Register<UIPanelVictory>();
  registry.Register<UIPanelDefeat>();
  registry.Register<UITravelCoin>();
  registry.Register<UIPowerUpsPanel>();
  registry.Register<TapHereMessage>();
  registry.Register<HookHint>();
  registry.Register<TowerMarker>();
}
