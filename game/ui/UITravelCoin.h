#pragma once
// One coin icon of an end-of-level panel's burst: its first child flies to the
// balance, speeding up as it goes, while the coin as a whole sways out to one side
// and back, so a burst of them reads as coins poured into the counter rather than
// beads on a wire. It moves on game time and stops where it arrived.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/ui/RectTransform.h"

class UITravelCoin : public engine::Component {
 public:
  // The first child's anchored position goes to `target` in `seconds`, easing in;
  // this object's own rect goes `sway` canvas units along x and back meanwhile.
  void Fly(engine::Vec2 target, float seconds, float sway);
  bool flying() const { return elapsed_ < seconds_; }

  void Awake() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<UITravelCoin>& s) {
    s.Add<bool>("flying", &UITravelCoin::flying).Probe();
  }

 private:
  engine::Ref<engine::RectTransform> body_;
  engine::Ref<engine::RectTransform> coin_;
  engine::Vec2 bodyFrom_, coinFrom_, coinTo_;
  float sway_ = 0.0f;
  float seconds_ = 0.0f;
  float elapsed_ = 0.0f;
};
