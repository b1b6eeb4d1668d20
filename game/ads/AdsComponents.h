#pragma once
// The ad components that content may name.

namespace engine {
class ComponentRegistry;
}

void RegisterAdsComponents(engine::ComponentRegistry& registry);
