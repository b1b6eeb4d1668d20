#pragma once
// The clickable UI control: a tap that goes down and comes up on the same button
// raises onClick, when the button and every canvas group above it are
// interactable. Taps hit the topmost raycast-target graphic and bubble up from it
// to the nearest enabled Button, so a panel over a button blocks it.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Button : public Component {
 public:
  static void Properties(PropertyDeclaration<Button>& s) { s.Add("interactable", &Button::interactable_); }

  bool interactable() const { return interactable_; }
  void interactable(bool v) { interactable_ = v; }
  // Interactable itself, enabled, active, and not switched off by a canvas group.
  bool IsInteractable() const;

  Event<> onClick;
  // The pointer went down on this button, and came up again (on it or elsewhere):
  // what a pressed look follows from the first touch, before any click.
  Event<> onPress;
  Event<> onRelease;

 private:
  bool interactable_ = true;
};

}  // namespace engine
