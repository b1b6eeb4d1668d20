/*
 * Registers ScreenshotTaker with the component registry it is handed.
 */
#include "game/devtools/DevtoolsComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/devtools/ScreenshotTaker.h"

void RegisterDevtoolsComponents(engine::ComponentRegistry& registry) { registry.Register<ScreenshotTaker>(); }
