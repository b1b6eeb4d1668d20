#include "game/presentation/LookAtCamera.h"

#include "engine/core/Node.h"
#include "engine/math/Vec3.h"

void LookAtCamera::Awake() {
  if (!target_) target_ = engine::Camera::main();
}

void LookAtCamera::LateUpdate() {
  // A camera created after this object (later in the same load, or by a later
  // scene) is picked up as soon as it is the main one.
  if (!target_) target_ = engine::Camera::main();
  const engine::Camera* camera = target_.get();
  if (!camera) return;
  engine::Vec3 at = camera->node().position();
  if (ignoreHeight_) at.y = node().position().y;
  node().LookAt(at, engine::Vec3::up());
}
