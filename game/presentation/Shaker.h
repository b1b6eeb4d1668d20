#pragma once
// Shakes a node around its resting point for a short time, the strength fading
// out over the duration. The camera rig shakes the camera with it on damage.

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"

class Shaker : public engine::Component {
 public:
  // A shake gives up at the latest this many durations after it began.
  static constexpr float kGiveUpDurations = 3.0f;
  // How close to its origin the node must be for a finished shake to end.
  static constexpr float kRestDistance = 0.00001f;

  // Starts a shake on `target`; shakes started while another runs run side by side.
  void Shake(float amount, float duration, float smoothness, float stillness);

  engine::Node& target() const { return *target_; }
  bool freezeY() const { return freezeY_; }
  void freezeY(bool value) { freezeY_ = value; }

  void Awake() override;

  static void Properties(engine::PropertyDeclaration<Shaker>& s) {
    s.Add("target", &Shaker::target_).Add("freezeY", &Shaker::freezeY_);
  }

 private:
  engine::Routine ShakeRoutine(float amount, float duration, float smoothness, float stillness);

  engine::Ref<engine::Node> target_;
  bool freezeY_ = false;
};
