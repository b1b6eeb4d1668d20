/*
 * Finds the light for the view: the first usable one in the running engine's list, else null.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"

namespace engine {

Light* Light::main() {
  if (!Engine::HasCurrent()) return nullptr;
  for (Light* l : Engine::Current().liveComponents().items<Light>()) {
    if (!l->destroyed() && l->isActiveAndEnabled()) return l;
  }
  return nullptr;
}

}  // namespace engine
