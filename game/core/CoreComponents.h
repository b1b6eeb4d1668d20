#pragma once
// The application core's components, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterCoreComponents(engine::ComponentRegistry& registry);
