/*
 * Adds the task host and the delay component to the engine's component registry.
 */
#include "game/timers/TimerComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/timers/DelayComponent.h"
#include "game/timers/TaskHost.h"

void RegisterTimerComponents(engine::ComponentRegistry& r) {
  r.Register<Zenko::Timers::TaskHost>();
  r.Register<Zenko::Timers::DelayComponent>();
}
