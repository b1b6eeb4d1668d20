#pragma once
// The game's own UI components, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterGameUiComponents(engine::ComponentRegistry& registry);
