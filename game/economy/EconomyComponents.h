#pragma once
// The economy's components, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterEconomyComponents(engine::ComponentRegistry& registry);
