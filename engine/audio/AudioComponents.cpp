/*
 * Hands two sound component types to the registry it is given, with one Register call for each.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioListenerPoint.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
  registry.Register<AudioSource>();
  registry.Register<AudioListenerPoint>();
}

}  // namespace engine
