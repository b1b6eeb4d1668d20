#include "game/player/ComplexForce.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

void ComplexForce::UpdateAcceleration() {
  const float step = engine::Time::fixedDeltaTime();
  awakeAcceleration_ = attack_ > 0 ? speed_ * (step / attack_) : speed_;
  sleepAcceleration_ = sustain_ > 0 ? -(speed_ * (step / sustain_)) : -speed_;
}

void ComplexForce::OnSpeedChange() {
  UpdateAcceleration();
  onSpeedChange.Invoke();
}

engine::Vec3 ComplexForce::CalculateForce() {
  if (sustain_ != registeredSustain_ || attack_ != registeredAttack_) {
    registeredSustain_ = sustain_;
    registeredAttack_ = attack_;
    UpdateAcceleration();
  }
  float next = currentSpeed_ + (sleep() ? sleepAcceleration_ : awakeAcceleration_);
  // The per-read steps are float quotients of float times (0.02 / 0.1 comes out a
  // hair under 0.2), so a rise of `attack` seconds would end a rounding error
  // short and take one read more. Land on the ends when that close to them.
  const float slack = speed_ * kEndSlack;
  if (next > speed_ - slack) next = speed_;
  if (next < slack) next = 0;
  currentSpeed_ = engine::Mathf::Clamp(next, 0.0f, speed_);
  return force_.normalized() * currentSpeed_;
}
