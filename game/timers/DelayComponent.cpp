#include "game/timers/DelayComponent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/timers/Delayer.h"

namespace Zenko::Timers {

void DelayComponent::Start() {
  if (!target_) {
    engine::Log::Error("DelayComponent on '" + sceneObject().name() + "' has no target to switch on");
    return;
  }
  // The handle, not the component: a target destroyed while the delay runs is
  // simply skipped.
  Delayer(delay_, [target = target_] {
    if (engine::Component* c = target.get()) c->enabled(true);
  });
}

}  // namespace Zenko::Timers
