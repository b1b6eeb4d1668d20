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
  if (!added) {
    ++entries_[it->second].users;
    return;
  }
  Entry& e = entries_.emplace_back();
  e.node = &node;
  e.users = 1;
  Reset(e);  // a node starts from where it is, never from where it was before
}

void MotionInterpolation::Untrack(const Node& node) {
  auto it = index_.find(&node);
  if (it == index_.end()) return;
  const std::size_t i = it->second;
  if (--entries_[i].users > 0) return;
  index_.erase(it);
  if (i + 1 != entries_.size()) {
    entries_[i] = entries_.back();
    index_[entries_[i].node] = i;
  }
  entries_.pop_back();
}

void MotionInterpolation::BeforePhysicsSteps() {
  stepsStart_ = Engine::Current().clock().physicsTime;
  for (Entry& e : entries_) {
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
      if (it == index_.end()) continue;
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
