/*
 * Ticks the component's tweens on each Update with scaled or unscaled frame time.
 */
#include "engine/animation/Tweener.h"

#include "engine/core/Time.h"

namespace engine {

void Tweener::Update() { tweens_.Tick(unscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace engine
