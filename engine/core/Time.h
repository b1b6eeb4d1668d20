#pragma once
// The clocks: game time (scaled, capped per frame), real time, the physics clock
// and the frame count. `Time` reads the running engine's clock.

namespace engine {

struct Clock {
  static constexpr float maximumDeltaTime = 1.0f / 3.0f;

  double gameTime = 0;     // frame-start game time, scaled
  double realTime = 0;     // seconds since start, unscaled
  double physicsTime = 0;  // the physics clock
  float deltaTime = 0;
  float realDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  long long frameCount = 0;
  bool inPhysicsStep = false;

  void Advance(float realSeconds);
};

class Time {
 public:
  // Game time now; the physics clock while a physics step runs.
  static float time();
  // This frame's scaled length; the physics step's length inside a step.
  static float deltaTime();
  static float unscaledTime();
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void fixedDeltaTime(float seconds);
  static float fixedTime();
  static float timeScale();
  static void timeScale(float scale);
  static long long frameCount();
  static bool inFixedTimeStep();
  static constexpr float maximumDeltaTime = Clock::maximumDeltaTime;
};

}  // namespace engine
