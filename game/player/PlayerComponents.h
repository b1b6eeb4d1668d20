#pragma once
// The player subsystem's components, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterPlayerComponents(engine::ComponentRegistry& registry);
