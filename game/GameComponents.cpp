/*
 * Passes one registry through the registration functions of the engine's five component groups and
 * then the game's ten, so a single call covers them all. Separately, it lists the scenes and the
 * template that start-up checks for, using the constants of GameMain and Global rather than
 * repeating their names as text.
 */
#include "game/GameComponents.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/ads/AdsComponents.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/devtools/DevtoolsComponents.h"
#include "game/economy/EconomyComponents.h"
#include "game/player/PlayerAccessoryComponents.h"
#include "game/player/PlayerComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "game/timers/TimerComponents.h"
#include "game/titans/TitanComponents.h"
#include "game/ui/GameUiComponents.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterAnimationComponents(registry);
  engine::RegisterNavigationComponents(registry);
  engine::RegisterRenderComponents(registry);
  engine::RegisterUiComponents(registry);
  RegisterCoreComponents(registry);
  RegisterTimerComponents(registry);
  RegisterPlayerComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterDevtoolsComponents(registry);
  RegisterGameUiComponents(registry);
  RegisterPlayerAccessoryComponents(registry);
  RegisterTitanComponents(registry);
  RegisterEconomyComponents(registry);
  RegisterAdsComponents(registry);
}

RequiredContent GameRequiredContent() {
  // The two lists match the fields of RequiredContent by position, scenes first and templates
  // second. Both fields are string vectors, so swapped lists would still compile.
  return {{GameMain::sceneLoader, GameMain::sceneMainMenu, GameMain::sceneTutorialUI, GameMain::sceneLevel,
           GameMain::sceneLevelUI},
          {Global::kTemplateName}};
}
