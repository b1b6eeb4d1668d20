#include "engine/core/MotionInterpolation.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"

namespace engine {

void MotionInterpolation::Reset(Entry& e) {
  e.start = e.from = e.to = e.node->position();
  e.startRotation = e.fromRotation = e.toRotation = e.node->rotation();
  e.shift = Vec3{};
  e.turn = Quat::identity();
}

void MotionInterpolation::Track(const Node& node) {
  auto [it, added] = index_.try_emplace(&node, entries_.size());
  Entry& e = added ? entries_.emplace_back() : entries_[it->second];
  if (e.users++ > 0) return;
  if (!added) --resting_;
  e.node = &node;
  Reset(e);  // a node starts from where it is, never from where it was before
}

void MotionInterpolation::Untrack(const Node& node) {
  auto it = index_.find(&node);
  if (it == index_.end() || entries_[it->second].users == 0) return;
  if (--entries_[it->second].users > 0) return;
  // The entry rests, for the same node (a pooled object shown again) to take up
  // without a new index entry; rested ones are let go once they outnumber the rest.
  if (++resting_ > entries_.size() / 2 + kRestingKept) DropResting();
}

void MotionInterpolation::DropResting() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].users == 0) {
      index_.erase(entries_[i].node);  // only the key: the node itself may be gone
      continue;
    }
    entries_[kept] = entries_[i];
    index_[entries_[kept].node] = kept;
    ++kept;
  }
  entries_.resize(kept);
  resting_ = 0;
}

void MotionInterpolation::BeforePhysicsSteps() {
  stepsStart_ = Engine::Current().clock().physicsTime;
  for (Entry& e : entries_) {
    if (e.users == 0) continue;
    e.start = e.node->position();
    e.startRotation = e.node->rotation();
  }
}

void MotionInterpolation::AfterPhysicsSteps() {
  const double now = Engine::Current().clock().physicsTime;
  if (now <= stepsStart_) return;
  // The steps ran from stepsStart_ to now: what moved in them is drawn along the way.
  fromTime_ = stepsStart_;
  toTime_ = now;
  for (Entry& e : entries_) {
    if (e.users == 0) continue;
    e.from = e.start;
    e.fromRotation = e.startRotation;
    e.to = e.node->position();
    e.toRotation = e.node->rotation();
  }
}

void MotionInterpolation::Prepare(const Clock& clock) {
  if (preparedFrame_ == clock.frameCount) return;
  preparedFrame_ = clock.frameCount;
  // The physics clock runs ahead of game time by less than a step, so the frame's
  // time lies between the poses before and after its steps.
  float t = 1;
  if (toTime_ > fromTime_) t = static_cast<float>((clock.gameTime - fromTime_) / (toTime_ - fromTime_));
  t = Mathf::Clamp01(t);
  for (Entry& e : entries_) {
    if (e.users == 0) continue;
    const Vec3 position = e.node->position();
    const Quat rotation = e.node->rotation();
    // Between the steps' poses, plus whatever moved the node since the steps.
    const Vec3 drawnPosition = Vec3::LerpUnclamped(e.from, e.to, t) + (position - e.to);
    const Quat drawnRotation =
        ((rotation * Quat::Inverse(e.toRotation)) * Quat::Slerp(e.fromRotation, e.toRotation, t)).normalized();
    e.turn = (drawnRotation * Quat::Inverse(rotation)).normalized();
    e.shift = drawnPosition - e.turn * position;
  }
}

bool MotionInterpolation::DrawOffset(const Node& node, Vec3& shift, Quat& turn) const {
  if (!entries_.empty()) {
    for (const Node* n = &node; n; n = n->parent()) {
      auto it = index_.find(n);
      if (it == index_.end() || entries_[it->second].users == 0) continue;
      const Entry& e = entries_[it->second];
      shift = e.shift;
      turn = e.turn;
      return true;
    }
  }
  shift = Vec3{};
  turn = Quat::identity();
  return false;
}

void InterpolatedNode::Set(const Node* node, bool on) {
  if (on && node == node_) return;
  if (motion_) motion_->Untrack(*node_);
  motion_ = nullptr;
  node_ = nullptr;
  if (!on || !node) return;
  // An engine wired without the module draws every node as simulated.
  motion_ = node->sceneObject().engine().GetModule<MotionInterpolation>();
  if (!motion_) return;
  node_ = node;
  motion_->Track(*node);
}

}  // namespace engine
