#include "game/titans/ProtectObjective.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/Game.h"
#include "game/player/PlayerController.h"

namespace {

// How far beside a part's box the player's capsule still overlaps it.
constexpr float kPlayerRadius = 0.6f;
// From the player's feet to its node.
constexpr float kPlayerStandingHeight = 1.1f;

// True when `point` lies within the part's box, widened by the player's radius.
bool WithinPart(const engine::SceneObject& part, const engine::Vec3& point) {
  const auto* box = part.GetComponent<engine::BoxCollider>();
  if (!box) return false;
  const engine::Vec3 local = part.node().InverseTransformPoint(point) - box->center();
  const engine::Vec3 scale = part.node().lossyScale();
  const engine::Vec3 half = box->size() * 0.5f;
  auto within = [](float offset, float halfSize, float margin) { return std::abs(offset) <= halfSize + margin; };
  return within(local.x, half.x, kPlayerRadius / std::abs(scale.x)) &&
         within(local.y, half.y, kPlayerStandingHeight / std::abs(scale.y)) &&
         within(local.z, half.z, kPlayerRadius / std::abs(scale.z));
}

// The world height of the top of the part's box.
float TopOf(const engine::SceneObject& part) {
  const auto* box = part.GetComponent<engine::BoxCollider>();
  if (!box) return part.node().position().y;
  return part.node().TransformPoint(box->center() + engine::Vec3{0, box->size().y * 0.5f, 0}).y;
}

}  // namespace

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
  if (!vfxDestroy_.empty()) engine::Instantiate(vfxDestroy_.name, part->node().position());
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
  LiftPlayerOutOfTheParts();
  if (engine::SceneObject* view = protectTargetCamera_.get()) view->SetActive(false);
}

void ProtectObjective::LiftPlayerOutOfTheParts() {
  // With the parts gone a player may walk where they stood. Rebuilt around it, the
  // capsule would start inside a box, slip through the ground beneath and be set
  // back there again and again; it is stood on the roof instead.
  if (!PlayerController::HasInstance()) return;
  engine::Node& player = PlayerController::Instance().node();
  const engine::Vec3 at = player.position();
  bool inside = false;
  float top = 0;
  for (const auto& part : parts_) {
    if (!part) continue;
    inside = inside || WithinPart(*part, at);
    top = std::max(top, TopOf(*part));
  }
  if (inside) player.position({at.x, top + kPlayerStandingHeight, at.z});
}
