#pragma once
// A force whose magnitude builds up over `attack` seconds while it is applied and
// winds down over `sustain` seconds once it falls asleep, keeping its direction.

#include "game/player/Force.h"

class ComplexForce : public Force {
 public:
  template <class C>
  static void ComplexForceProperties(engine::PropertyDeclaration<C>& s) {
    ForceProperties(s);
    s.Add("attack", &ComplexForce::attack_).Add("sustain", &ComplexForce::sustain_);
  }
  static void Properties(engine::PropertyDeclaration<ComplexForce>& s) { ComplexForceProperties(s); }

  // Drops the magnitude to 0 at once; awake or asleep stays as it is.
  void Kill() { currentSpeed_ = 0; }

  float attack() const { return attack_; }
  void attack(float seconds) { attack_ = seconds; }
  float sustain() const { return sustain_; }
  void sustain(float seconds) { sustain_ = seconds; }
  float registeredAttack() const { return registeredAttack_; }
  float registeredSustain() const { return registeredSustain_; }
  float currentSpeed() const { return currentSpeed_; }
  float awakeAcceleration() const { return awakeAcceleration_; }
  float sleepAcceleration() const { return sleepAcceleration_; }

  // Share of `speed` within which the magnitude counts as having reached 0 or `speed`.
  static constexpr float kEndSlack = 1e-4f;

 protected:
  // Per-read changes of the magnitude, so that a full rise takes `attack` seconds
  // and a full fall `sustain` seconds of physics steps. An attack or sustain of 0
  // or less means at once: the whole way in one read.
  void UpdateAcceleration();
  void OnSpeedChange() override;
  engine::Vec3 CalculateForce() override;

  float attack_ = 0;
  float sustain_ = 0;
  float registeredSustain_ = 0;
  float registeredAttack_ = 0;
  float currentSpeed_ = 0;
  float awakeAcceleration_ = 0;
  float sleepAcceleration_ = 0;
};
