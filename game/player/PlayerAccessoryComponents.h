#pragma once
// The player's accessories, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterPlayerAccessoryComponents(engine::ComponentRegistry& registry);
