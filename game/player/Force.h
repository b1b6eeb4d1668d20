#pragma once
// A push that owners request with Apply and read back once per physics step as a
// velocity; it falls asleep when the requests stop. Base of the player's forces.

#include "engine/content/PropertyTable.h"
#include "engine/core/Event.h"
#include "engine/math/Vec3.h"

class Force {
 public:
  Force() = default;
  virtual ~Force() = default;

  // Owners list these in their own schemas through their force's Fields.
  template <class C>
  static void ForceProperties(engine::PropertyDeclaration<C>& s) {
    s.Add("speed", &Force::speed_).Add("speedLimit", &Force::speedLimit_);
  }
  static void Properties(engine::PropertyDeclaration<Force>& s) { ForceProperties(s); }

  // Requests a push of `speed` along `direction` (added to the stored push when
  // `additive`), stored no longer than `speedLimit`. Wakes a sleeping force.
  void Apply(const engine::Vec3& direction, bool additive);
  // This physics step's contribution. Every read runs the sleep check and, for
  // forces with an envelope, advances it: read it once per step.
  engine::Vec3 finalForce();

  float speed() const { return speed_; }
  void speed(float value) { speed_ = value; }
  float speedLimit() const { return speedLimit_; }
  void speedLimit(float value) { speedLimit_ = value; }
  float registeredSpeed() const { return registeredSpeed_; }
  const engine::Vec3& force() const { return force_; }
  float lastTimeApplied() const { return lastTimeApplied_; }
  bool sleep() const { return sleep_; }

  engine::Event<> onForceAwake;
  engine::Event<> onForceSleep;
  engine::Event<> onSpeedChange;

  // A force counts as asleep once no Apply came for this many physics steps.
  static constexpr float kSleepSteps = 2.0f;

 protected:
  virtual void OnForceAwake();
  virtual void OnForceSleep();
  virtual void OnSpeedChange();
  virtual engine::Vec3 CalculateForce();

  float speed_ = 0;
  float speedLimit_ = 0;
  float registeredSpeed_ = 0;
  engine::Vec3 force_;
  float lastTimeApplied_ = 0;

 private:
  bool sleep_ = false;
};
