#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/content/ComponentRegistry.h"

namespace engine {

void RegisterAnimationComponents(ComponentRegistry& registry) { registry.Register<Animator>(); }

}  // namespace engine
