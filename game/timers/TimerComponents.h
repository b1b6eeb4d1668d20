#pragma once
// The timing utilities' components, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterTimerComponents(engine::ComponentRegistry& registry);
