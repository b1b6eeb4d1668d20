// The inspector where Dear ImGui is not built in (the browser build): it opens
// and closes, and draws nothing.
#include "engine/ui/Inspector.h"

// Inspector.h leaves the objects it names to the includer.
#include "engine/core/SceneObject.h"

namespace engine {

void Inspector::Draw(Engine&) {}

}  // namespace engine
