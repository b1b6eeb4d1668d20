#include "game/titans/TargetIndicator.h"

#include "engine/core/EngineView.h"
#include "engine/math/Vec3.h"
#include "game/core/LevelPlayer.h"

void TargetIndicator::Awake() {
  if (engine::SceneObject* center = targetCenter_.get()) {
    targetCenterOcclussionEvent_ = center->GetComponentInParent<OcclussionEvent>();
    animator_ = center->GetComponentInChildren<engine::Animator>(true);
  }
  if (LevelTitan* t = titan_.get()) {
    t->onDeath.Subscribe(*this, [this] { sceneObject().SetActive(false); });
  }
}

void TargetIndicator::Start() {
  // The level has placed the player by now; it stays the same for the whole level.
  if (LevelPlayer* p = engine::FindFirstObjectOfType<LevelPlayer>()) player_ = &p->playerComponent().node();
}

void TargetIndicator::Update() {
  const LevelTitan* t = titan_.get();
  const engine::Node* p = player_.get();
  if (!t || !p) {
    ShowMarker(false);
    return;
  }
  const engine::Vec3 toPlayer = p->position() - t->node().position();
  // More than 90 degrees off the Titan's facing, height included: the sign of the
  // dot product says so exactly, where an angle from acos would round at 90.
  const bool behind = engine::Vec3::Dot(t->node().forward(), toPlayer) < 0.0f;
  const OcclussionEvent* occlusion = targetCenterOcclussionEvent_.get();
  ShowMarker(behind && !(occlusion && occlusion->occluded()));
}

void TargetIndicator::ShowMarker(bool show) {
  if (engine::Animator* a = animator_.get()) a->SetBool(kShowParameter, show);
}
