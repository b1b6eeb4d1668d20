/*
 * Adds the animator, cutscene director and tweener types to the component registry it is handed,
 * and keeps no state of its own.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/CutsceneDirector.h"
#include "engine/animation/Tweener.h"
#include "engine/content/ComponentRegistry.h"

namespace engine {

void RegisterAnimationComponents(ComponentRegistry& registry) {
  registry.Register<Animator>();
  registry.Register<CutsceneDirector>();
  registry.Register<Tweener>();
}

}  // namespace engine
