#pragma once
// The presentation components, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterPresentationComponents(engine::ComponentRegistry& registry);
