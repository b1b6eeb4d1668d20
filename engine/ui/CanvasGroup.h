#pragma once
// Fades, disables or lets taps through a whole subtree of the UI at once: alpha
// multiplies down the hierarchy; a non-interactable group's buttons ignore clicks
// (but still block what is behind them); a group that does not block raycasts
// lets taps reach whatever lies under its elements.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  static void Properties(PropertyDeclaration<CanvasGroup>& s) {
    // Through the setter, so a clip that overshoots still leaves alpha in [0, 1].
    s.Add<float, CanvasGroup>("alpha", &CanvasGroup::alpha, &CanvasGroup::alpha)
        .Add("interactable", &CanvasGroup::interactable_)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
  }

  float alpha() const { return alpha_; }
  void alpha(float v) { alpha_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  bool interactable() const { return interactable_; }
  void interactable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void blocksRaycasts(bool v) { blocksRaycasts_ = v; }
  // Starts a fresh chain: groups above this one do not affect its subtree.
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void ignoreParentGroups(bool v) { ignoreParentGroups_ = v; }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
