/*
 * Draws a body to a point along a bent path: SetTarget fixes the start, distance and sideways
 * direction that progress and CalculateForce then use.
 */
#include "game/player/MagneticForce.h"

#include "engine/core/Random.h"
#include "engine/math/Quat.h"

void MagneticForce::SetTarget(const engine::Vec3& target) {
  target_ = target;
  const engine::SceneObject* body = body_.get();
  startPosition_ = body ? body->node().position() : target;
  const engine::Vec3 d = target_ - startPosition_;
  distanceFromStart_ = d.magnitude();
  const float r = engine::Random::Range(-1.0f, 1.0f);
  const float yaw = r < 0 ? -kOrbitalYaw : kOrbitalYaw;
  orbitalVector_ = engine::Quat::Euler(0, yaw, 0) * d.normalized();
}

float MagneticForce::progress() const {
  const engine::SceneObject* body = body_.get();
  if (!body || distanceFromStart_ <= 0) return 1.0f;
  // Starting 10 away with 4 left gives 0.6; drifting out to 15 gives -0.5.
  return 1.0f - (target_ - body->node().position()).magnitude() / distanceFromStart_;
}

engine::Vec3 MagneticForce::CalculateForce() {
  const engine::SceneObject* body = body_.get();
  if (!body) return engine::Vec3::zero();
  const engine::Vec3 d = target_ - body->node().position();
  // The base normalizes force_, so this sum sets the direction alone: the sideways part weighs
  // more as d shrinks.
  force_ = d + orbitalVector_ * (orbitalCurve_.Evaluate(progress()) * orbitalForce_);
  return ComplexForce::CalculateForce();
}
