#pragma once
// The Titan subsystem's components, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterTitanComponents(engine::ComponentRegistry& registry);
