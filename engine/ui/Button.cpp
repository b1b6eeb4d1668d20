/*
 * Decides whether a button reacts: its own state first, then each enabled group from its node
 * upward, until one refuses or one cuts off its parents.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  for (const Node* n = &node(); n; n = n->parent()) {
    const CanvasGroup* group = n->sceneObject().GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) continue;
    if (!group->interactable()) return false;
    if (group->ignoreParentGroups()) break;
  }
  return true;
}

}  // namespace engine
