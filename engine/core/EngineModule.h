#pragma once
// Modules (physics, input, rendering, UI) plug into the frame through this
// interface, so the core knows nothing about Bullet, SDL or GL.

namespace engine {

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // One physics step of `dt` seconds: the world steps and reports its contacts.
  virtual void PhysicsStep(float /*dt*/) {}
  // Frame step 3: sample this frame's input.
  virtual void SampleInput() {}
  // Frame step 9, in the order the modules were added (3D, canvas, immediate GUI).
  virtual void Render() {}
};

}  // namespace engine
