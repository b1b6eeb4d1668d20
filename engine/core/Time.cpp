/*
 * Advances the frame clocks once per call and answers the static time queries from the running
 * engine's clock, switching to physics values inside a physics step.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

void Clock::Advance(float realSeconds) {
  // A negative step counts as zero, so neither clock runs backwards.
  realSeconds = std::max(0.0f, realSeconds);
  ++frameCount;
  realDeltaTime = realSeconds;
  realTime += realSeconds;
  // The cap comes before the scale: a 0.5 s frame at scale 2 gives 1/3 * 2 = 0.67 s of game time,
  // while realTime gains the full 0.5.
  deltaTime = std::min(realSeconds, maximumDeltaTime) * timeScale;
  gameTime += deltaTime;
}

namespace {
Clock& C() { return Engine::Current().clock(); }
}  // namespace

float Time::time() { return static_cast<float>(C().inPhysicsStep ? C().physicsTime : C().gameTime); }
float Time::deltaTime() { return C().inPhysicsStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(C().realTime); }
float Time::unscaledDeltaTime() { return C().realDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::fixedDeltaTime(float seconds) { C().fixedDeltaTime = seconds; }
float Time::fixedTime() { return static_cast<float>(C().physicsTime); }
float Time::timeScale() { return C().timeScale; }
void Time::timeScale(float scale) { C().timeScale = std::max(0.0f, scale); }
long long Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inPhysicsStep; }

}  // namespace engine
