#pragma once
// Modules (physics, input, rendering, UI) plug into the frame through this
// interface, so the core knows nothing about Bullet, SDL or GL.

namespace engine {

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // Frame step 2, around the frame's physics steps (also when none runs), so that what
  // moves in the steps can be told from what moves in the frame's own work.
  virtual void BeforePhysicsSteps() {}
  virtual void AfterPhysicsSteps() {}
  // One physics step of `dt` seconds: the world steps and reports its contacts.
  virtual void PhysicsStep(float /*dt*/) {}
  // Frame step 3: sample this frame's input.
  virtual void SampleInput() {}
  // Frame step 9, in the order the modules were added (3D, canvas, immediate GUI).
  virtual void Render() {}
  // The app went to the background or its window lost focus (true), or it is back.
  virtual void ApplicationPause(bool /*paused*/) {}
};

}  // namespace engine
