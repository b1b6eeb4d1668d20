#pragma once

namespace engine {

class ComponentRegistry;
// AudioSource and AudioListenerPoint, for content.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
