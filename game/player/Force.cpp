#include "game/player/Force.h"

#include "engine/core/Time.h"

namespace {

// Game time and the fixed step are floats; without a little slack a read taken
// exactly two steps after the last Apply could land a rounding error short of it.
constexpr float kStepSlack = 1e-3f;

}  // namespace

void Force::Apply(const engine::Vec3& direction, bool additive) {
  lastTimeApplied_ = engine::Time::time();
  engine::Vec3 v = direction.normalized() * speed_;
  if (additive) v += force_;
  force_ = engine::Vec3::ClampMagnitude(v, speedLimit_);
  if (sleep_) OnForceAwake();
  sleep_ = false;
}

engine::Vec3 Force::finalForce() {
  const float step = engine::Time::fixedDeltaTime();
  if (!sleep_ && engine::Time::time() - lastTimeApplied_ >= kSleepSteps * step * (1.0f - kStepSlack)) {
    sleep_ = true;
    OnForceSleep();
  }
  if (registeredSpeed_ != speed_) {
    registeredSpeed_ = speed_;
    OnSpeedChange();
  }
  return CalculateForce();
}

void Force::OnForceAwake() { onForceAwake.Invoke(); }

void Force::OnForceSleep() { onForceSleep.Invoke(); }

void Force::OnSpeedChange() { onSpeedChange.Invoke(); }

engine::Vec3 Force::CalculateForce() {
  if (sleep_) {
    force_ = engine::Vec3::zero();
    return engine::Vec3::zero();
  }
  return force_;
}
