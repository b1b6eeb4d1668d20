/*
 * Scales each frame's turn by its duration: at speed 90, a 0.02-second frame turns 1.8 degrees.
 */
#include "game/presentation/AutoRotate.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Vec3.h"

void AutoRotate::Update() {
  const engine::Vec3 rate{RotateOnX_ ? Speed_ : 0.0f, RotateOnY_ ? Speed_ : 0.0f, RotateOnZ_ ? Speed_ : 0.0f};
  node().Rotate(rate * engine::Time::deltaTime(), engine::Space::World);
}
