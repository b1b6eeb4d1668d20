#include "game/presentation/OcclussionEvent.h"

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

void OcclussionEvent::Start() {
  // Listeners start from a known "free" state before the first test.
  onOcclussionEnd();
}

void OcclussionEvent::Update() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;  // nothing looks at the scene, so nothing can be hidden from it
  const engine::Vec3 from = camera->node().position();
  const engine::Vec3 toObject = node().position() - from;
  const float length = toObject.magnitude();
  // A camera sitting on the object has nothing between them.
  const bool hit =
      length > 0.0f && engine::Physics::Raycast(from, toObject / length, raycastHit_, length, occlussionMask_);
  if (!hit) raycastHit_.Clear();
  if (hit) {
    occlussionPoint_ = raycastHit_.point;
    // Listeners hear of the change while the flag still holds the old state.
    if (!occluded_) onOcclussionBegin(raycastHit_.point, Blocker());
    occluded_ = true;
  } else {
    occlussionPoint_ = engine::Vec3::zero();
    if (occluded_) onOcclussionEnd();
    occluded_ = false;
  }
}

void OcclussionEvent::SetOccluded(bool occluded) {
  if (occluded != occluded_) {
    if (occluded) {
      onOcclussionBegin(raycastHit_.point, Blocker());
    } else {
      onOcclussionEnd();
    }
  }
  occluded_ = occluded;
}

engine::SceneObject& OcclussionEvent::Blocker() const {
  if (engine::Collider* c = raycastHit_.collider.get()) return c->sceneObject();
  return sceneObject();
}
