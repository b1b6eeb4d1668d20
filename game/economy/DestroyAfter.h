#pragma once
// Removes its object a number of seconds of game time after it is shown: for an
// effect that must outlive whatever made it, then go. An object spawned from a
// pool goes back to it, and the countdown starts again at its next use.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class DestroyAfter : public engine::Component {
 public:
  DestroyAfter() = default;
  explicit DestroyAfter(float seconds) : seconds_(seconds) {}

  static void Properties(engine::PropertyDeclaration<DestroyAfter>& p) { p.Add("seconds", &DestroyAfter::seconds_); }

  void OnEnable() override;

 private:
  engine::Routine Countdown();

  float seconds_ = 0;
};
