#pragma once
// The marker on a Titan's weak spot: shown while the player stands in the
// half-space behind the Titan and the camera has a clear view of the spot, so
// the player sees when a tap there would start a kill.

#include "engine/animation/Animator.h"
#include "engine/content/PropertyTable.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/LevelTitan.h"
#include "game/presentation/OcclussionEvent.h"

class TargetIndicator : public engine::Component {
 public:
  // The marker's state machine parameter that shows or hides it.
  static constexpr const char* kShowParameter = "Show";

  void ShowMarker(bool show);

  engine::SceneObject* targetCenter() const { return targetCenter_.get(); }
  LevelTitan* titan() const { return titan_.get(); }
  OcclussionEvent* targetCenterOcclussionEvent() const { return targetCenterOcclussionEvent_.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<TargetIndicator>& p) {
    p.Add("targetCenter", &TargetIndicator::targetCenter_).Add("titan", &TargetIndicator::titan_);
  }

 private:
  engine::Ref<engine::SceneObject> targetCenter_;
  engine::Ref<LevelTitan> titan_;
  engine::Ref<OcclussionEvent> targetCenterOcclussionEvent_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Node> player_;
};
