/*
 * Registers the surface and agent component types with the registry it is given; a new navigation
 * component is added here.
 */
#include "engine/navigation/NavigationComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

void RegisterNavigationComponents(ComponentRegistry& registry) {
  registry.Register<NavMeshSurface>();
  registry.Register<NavMeshAgent>();
}

}  // namespace engine
