#pragma once

namespace engine {

class ComponentRegistry;
// AudioSource and AudioListener, for content.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
