#pragma once
// The developer tools' components, listed for the content loader.

namespace engine {
class ComponentRegistry;
}

void RegisterDevtoolsComponents(engine::ComponentRegistry& registry);
