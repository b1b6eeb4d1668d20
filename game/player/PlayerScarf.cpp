#include "game/player/PlayerScarf.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/RigidBody.h"

float PlayerScarf::LinkWeight(float influence, int index, int count) {
  if (count <= 0) return 0.0f;
  const float share = static_cast<float>(index) / static_cast<float>(count);
  return influence * (1.0f - engine::Mathf::Clamp(share, kMinLinkShare, 1.0f));
}

void PlayerScarf::Start() {
  // Without a node to follow the scarf just hangs; say so once rather than every step.
  if (!transformTarget_) engine::Log::Error("PlayerScarf on '" + sceneObject().name() + "' has no transformTarget");
}

void PlayerScarf::FixedUpdate() {
  engine::Node* target = transformTarget_.get();
  if (!target) return;
  const engine::Vec3 p = target->position();
  const engine::Vec3 movement = engine::Vec3::ClampMagnitude(p - lastPosition_, kMaxMovement);
  lastPosition_ = p;
  const int n = static_cast<int>(parts_.size());
  for (int i = 0; i < n; ++i) {
    // A link that is gone (destroyed with a ragdoll, say) is skipped.
    engine::RigidBody* link = parts_[static_cast<size_t>(i)].get();
    if (!link) continue;
    link->AddForce(-movement * LinkWeight(influence_, i, n), engine::ForceMode::Force);
  }
}
