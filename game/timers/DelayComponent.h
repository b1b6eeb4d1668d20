#pragma once
// Switches another component on a set number of real seconds after this one first
// becomes active: content uses it to bring parts of a scene in late.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Zenko::Timers {

class DelayComponent : public engine::Component {
 public:
  // `target` names an object; the first component on it is the one switched on.
  static void Properties(engine::PropertyDeclaration<DelayComponent>& s) {
    s.Add("target", &DelayComponent::target_).Add("delay", &DelayComponent::delay_);
  }

  const engine::Ref<engine::Component>& target() const { return target_; }
  void target(engine::Ref<engine::Component> value) { target_ = std::move(value); }
  float delay() const { return delay_; }
  void delay(float value) { delay_ = value; }

  void Start() override;

 private:
  engine::Ref<engine::Component> target_;
  float delay_ = 0.0f;  // seconds of real time
};

}  // namespace Zenko::Timers
