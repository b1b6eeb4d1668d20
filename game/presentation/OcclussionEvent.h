#pragma once
// Tells whether anything on the occluder layers stands between the main camera and
// this object, re-tested every frame; the weak-spot marker hides while it does.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Layers.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RaycastHit.h"

class OcclussionEvent : public engine::Component {
 public:
  // The view became blocked: where the ray hit and the blocking collider's object.
  engine::Event<engine::Vec3, engine::SceneObject&> onOcclussionBegin;
  // The view became free.
  engine::Event<> onOcclussionEnd;

  bool occluded() const { return occluded_; }
  const engine::Vec3& occlussionPoint() const { return occlussionPoint_; }
  const engine::RaycastHit& raycastHit() const { return raycastHit_; }
  engine::LayerMask occlussionMask() const { return occlussionMask_; }
  void occlussionMask(engine::LayerMask value) { occlussionMask_ = value; }

  // Forces the flag until the next frame's ray test; raises the matching event when it changes.
  void SetOccluded(bool occluded);

  void Start() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<OcclussionEvent>& s) {
    s.Add("occlussionMask", &OcclussionEvent::occlussionMask_);
  }

 private:
  // The blocker named by the last hit; this object itself when that hit is empty or
  // its collider is gone, so a forced begin always has an object to report.
  engine::SceneObject& Blocker() const;

  engine::LayerMask occlussionMask_;
  bool occluded_ = false;
  engine::Vec3 occlussionPoint_;
  engine::RaycastHit raycastHit_;
};
