#pragma once
// The hook's pull: a fixed-strength push from the pulled body toward the hook
// point, whatever the envelope or the sleep state say.

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/player/ComplexForce.h"

class FakeHookForce : public ComplexForce {
 public:
  static void Properties(engine::PropertyDeclaration<FakeHookForce>& s) {
    ComplexForceProperties(s);
    s.Add("body", &FakeHookForce::body_);
  }

  // Pull before `multiplier`, in units per second per physics step.
  static constexpr float hookForce = 2.3f;

  void SetTarget(const engine::Ref<engine::Node>& target) { target_ = target; }

  const engine::Ref<engine::SceneObject>& body() const { return body_; }
  void body(const engine::Ref<engine::SceneObject>& value) { body_ = value; }
  const engine::Ref<engine::Node>& target() const { return target_; }
  void target(const engine::Ref<engine::Node>& value) { SetTarget(value); }
  float multiplier() const { return multiplier_; }
  void multiplier(float value) { multiplier_ = value; }

 protected:
  // Zero when the body or the target is gone, or when they coincide.
  engine::Vec3 CalculateForce() override;

 private:
  engine::Ref<engine::SceneObject> body_;
  engine::Ref<engine::Node> target_;
  float multiplier_ = 1;
};
