#pragma once
// Makes the navigation components known to the content loader.

namespace engine {

class ComponentRegistry;

// NavMeshSurface, NavMeshAgent.
void RegisterNavigationComponents(ComponentRegistry& registry);

}  // namespace engine
