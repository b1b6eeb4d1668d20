#include "game/titans/ProtectObjective.h"

#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "game/core/Game.h"

void ProtectObjective::Awake() {
  instance = this;
  health_ = maxHealth_ = static_cast<int>(parts_.size());
}

void ProtectObjective::DestroyPart() {
  if (health_ == 0) return;
  engine::SceneObject* part = nullptr;
  for (const auto& candidate : parts_) {
    if (candidate && candidate->activeSelf()) {
      part = candidate.get();
      break;
    }
  }
  if (!part) return;
  if (!vfxDestroy_.empty()) engine::Spawn(vfxDestroy_.name, part->node().position());
  part->SetActive(false);
  --health_;
  onRecieveDamage();
  if (health_ > 0) return;
  if (engine::SceneObject* view = protectTargetCamera_.get()) view->SetActive(true);
  // False: the player did not die, the tower fell.
  Game::Instance().PlayerFail(false);
}

void ProtectObjective::Restore() {
  health_ = maxHealth_;
  for (const auto& part : parts_) {
    if (part) part->SetActive(true);
  }
  if (engine::SceneObject* view = protectTargetCamera_.get()) view->SetActive(false);
}
