/*
 * Awake records the shadow's starting pose, and LateUpdate then places, scales and turns the
 * shadow from that record each frame. A downward ray from the source picks the height.
 */
#include "game/presentation/ObjectShadow.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"

void ObjectShadow::Awake() {
  engine::Node* shadow = shadow_.get();
  if (!shadow || !sourceObject_) {
    engine::Log::Error("ObjectShadow on '" + sceneObject().name() + "' needs both a sourceObject and a shadow");
    enabled(false);
    return;
  }
  originHeight_ = shadow->localPosition().y;
  originScale_ = shadow->localScale().x;
  originLocalPosition_ = shadow->localPosition();
  originRotation_ = shadow->rotation();
}

void ObjectShadow::LateUpdate() {
  engine::Node* source = sourceObject_.get();
  engine::Node* shadow = shadow_.get();
  if (!source || !shadow) return;  // either went away with its object

  const engine::Vec3 from = source->position();
  engine::RaycastHit hit;
  const bool found = engine::Physics::Raycast(from, engine::Vec3::down(), hit, kGroundSearchDistance, shadowMask_);
  // With no ground in range the shadow hangs at its starting local height relative to the source.
  const float height = found ? hit.point.y + kGroundOffset : from.y + originHeight_;

  // Shown once ground is found; never hidden here, so a shadow over a gap keeps showing.
  engine::SceneObject& shadowObject = shadow->sceneObject();
  if (!shadowObject.activeSelf()) shadowObject.SetActive(found);

  // Read before the shadow is moved below, so it still reflects the last placement. Under a rising
  // parent it turns negative: 3 below the starting height, with scale and factor 1, gives 1 - 3 *
  // 0.1 = 0.7.
  const float rise = shadow->localPosition().y - originHeight_;
  shadow->position({from.x + originLocalPosition_.x, height, from.z + originLocalPosition_.z});
  const float scale =
      engine::Mathf::Clamp(originScale_ + rise * scaleFactor_ * kShrinkPerRise, kMinimumScale, originScale_);
  shadow->localScale({scale, scale, scale});
  shadow->rotation(originRotation_);
}
