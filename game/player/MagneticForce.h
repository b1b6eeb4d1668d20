#pragma once
// A homing push toward a point with a sideways swirl that content shapes over the
// approach, so the moved body curves in rather than flying straight.

#include "engine/content/FloatCurveReader.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/FloatCurve.h"
#include "game/player/ComplexForce.h"

class MagneticForce : public ComplexForce {
 public:
  static void Properties(engine::PropertyDeclaration<MagneticForce>& s) {
    ComplexForceProperties(s);
    s.Add("body", &MagneticForce::body_)
        .Add("orbitalForce", &MagneticForce::orbitalForce_)
        .Add("orbitalCurve", &MagneticForce::orbitalCurve_);
  }

  // Quarter turn, either way, that sets the swirl's side.
  static constexpr float kOrbitalYaw = 90.0f;

  // Starts homing on `target` from where the body is now; the swirl's side is drawn
  // at random.
  void SetTarget(const engine::Vec3& target);
  // How far along the approach the body is: 0 where it started, 1 at the target,
  // below 0 when farther away than at the start. 1 when it started on the target.
  float progress() const;

  const engine::Ref<engine::SceneObject>& body() const { return body_; }
  void body(const engine::Ref<engine::SceneObject>& value) { body_ = value; }
  float orbitalForce() const { return orbitalForce_; }
  void orbitalForce(float value) { orbitalForce_ = value; }
  const engine::FloatCurve& orbitalCurve() const { return orbitalCurve_; }
  void orbitalCurve(engine::FloatCurve value) { orbitalCurve_ = std::move(value); }
  const engine::Vec3& target() const { return target_; }
  const engine::Vec3& startPosition() const { return startPosition_; }
  float distanceFromStart() const { return distanceFromStart_; }
  const engine::Vec3& orbitalVector() const { return orbitalVector_; }

 protected:
  // Nothing to move once the body is gone: zero, with the envelope left as it is.
  engine::Vec3 CalculateForce() override;

 private:
  engine::Ref<engine::SceneObject> body_;
  float orbitalForce_ = 0;
  engine::FloatCurve orbitalCurve_;
  engine::Vec3 target_;
  engine::Vec3 startPosition_;
  float distanceFromStart_ = 0;
  engine::Vec3 orbitalVector_;
};
