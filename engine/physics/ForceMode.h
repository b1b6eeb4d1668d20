#pragma once
// How RigidBody::AddForce reads its vector.

namespace engine {

enum class ForceMode {
  Force,           // continuous force: divided by the mass, applied over the step
  Acceleration,    // continuous acceleration: applied over the step, mass ignored
  Impulse,         // instant impulse: divided by the mass
  VelocityChange,  // instant change of velocity, mass ignored
};

}  // namespace engine
