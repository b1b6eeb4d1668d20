/*
 * Starts, moves and ends tweens on nodes and table properties. Each start method copies the
 * current value and the target into plain float arrays and passes the tween to Start, which gives
 * it a control block and stores it. Tick then calls Advance on each tween, which works out the
 * pass and progress and has Write apply the eased value. The control block links a tween to its
 * handle: a stop request is read from it, and `done` is set on it when the tween leaves the
 * runner.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <utility>

#include "engine/core/Node.h"

namespace engine {

namespace {

void Put(const Vec3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
void Put(const Quat& q, float* out) {
  out[0] = q.x;
  out[1] = q.y;
  out[2] = q.z;
  out[3] = q.w;
}
Vec3 Vec3At(const float* in) { return {in[0], in[1], in[2]}; }
Quat QuatAt(const float* in) { return {in[0], in[1], in[2], in[3]}; }

}  // namespace

TweenHandle TweenRunner::MovePosition(Node& node, const Vec3& to, const TweenSettings& settings) {
  float from[3], target[3];
  Put(node.position(), from);
  Put(to, target);
  return StartOnNode(Target::Position, node, from, target, 3, settings);
}

TweenHandle TweenRunner::MoveLocalPosition(Node& node, const Vec3& to, const TweenSettings& settings) {
  float from[3], target[3];
  Put(node.localPosition(), from);
  Put(to, target);
  return StartOnNode(Target::LocalPosition, node, from, target, 3, settings);
}

TweenHandle TweenRunner::Rotate(Node& node, const Quat& to, const TweenSettings& settings) {
  float from[4], target[4];
  Put(node.rotation(), from);
  // The target is brought to unit length because Slerp expects unit quaternions.
  Put(to.normalized(), target);
  return StartOnNode(Target::Rotation, node, from, target, 4, settings);
}

TweenHandle TweenRunner::RotateLocal(Node& node, const Quat& to, const TweenSettings& settings) {
  float from[4], target[4];
  Put(node.localRotation(), from);
  Put(to.normalized(), target);
  return StartOnNode(Target::LocalRotation, node, from, target, 4, settings);
}

TweenHandle TweenRunner::StartOnNode(Target target, Node& node, const float* from, const float* to, int count,
                                     const TweenSettings& settings) {
  Tween t;
  t.target = target;
  t.object = &node;
  // The tween holds a raw pointer to the node, so this token is what Advance checks before writing
  // through it.
  t.alive = node.lifeToken();
  t.count = count;
  std::copy_n(from, count, t.from);
  std::copy_n(to, count, t.to);
  t.settings = settings;
  return Start(std::move(t));
}

TweenHandle TweenRunner::Property(Node& root, const PropertyPath& path, std::span<const float> to,
                                  const TweenSettings& settings) {
  const engine::Property* property = path.property;
  if (!property || !property->getFloats || !property->setFloats) return {};
  const int count = path.channel >= 0 ? 1 : property->floatCount;
  // The arrays in a Tween hold four numbers, so a larger property is turned away here, as is a
  // target of the wrong size.
  if (count <= 0 || count > 4 || static_cast<int>(to.size()) != count) return {};
  Tween t;
  t.target = Target::Property;
  t.object = path.Locate(root, t.alive);
  if (!t.object) return {};
  t.property = property;
  t.channel = path.channel;
  t.count = count;
  float current[4] = {};
  property->getFloats(t.object, current);
  if (t.channel >= 0) {
    // A single channel is packed into slot 0 whatever its index, matching the one number in `to`;
    // Write puts it back at its channel.
    t.from[0] = current[t.channel];
  } else {
    std::copy_n(current, count, t.from);
  }
  std::copy(to.begin(), to.end(), t.to);
  t.settings = settings;
  return Start(std::move(t));
}

TweenHandle TweenRunner::Start(Tween tween) {
  tween.control = std::make_shared<RoutineControl>();
  TweenHandle handle(tween.control);
  tweens_.push_back(std::move(tween));
  return handle;
}

void TweenRunner::Write(const Tween& t, float s) const {
  auto* node = static_cast<Node*>(t.object);
  float v[4];
  // The share `s` may leave 0..1 with back and elastic easing, so values can pass beyond `from` or
  // `to`.
  for (int i = 0; i < t.count; ++i) v[i] = t.from[i] + (t.to[i] - t.from[i]) * s;
  switch (t.target) {
    case Target::Position: node->position(Vec3At(v)); return;
    case Target::LocalPosition: node->localPosition(Vec3At(v)); return;
    // Turning takes the short way round, at an even pace along the eased share.
    case Target::Rotation: node->rotation(Quat::Slerp(QuatAt(t.from), QuatAt(t.to), s)); return;
    case Target::LocalRotation: node->localRotation(Quat::Slerp(QuatAt(t.from), QuatAt(t.to), s)); return;
    case Target::Property:
      // Blending a rotation number by number would not keep it at unit length, so the Slerp result
      // replaces the values computed above.
      if (t.property->rotation && t.channel < 0) Put(Quat::Slerp(QuatAt(t.from), QuatAt(t.to), s), v);
      if (t.channel >= 0) {
        // One number of a vector or colour: the others keep what they hold now.
        float all[4] = {};
        t.property->getFloats(t.object, all);
        all[t.channel] = v[0];
        t.property->setFloats(t.object, all);
      } else {
        t.property->setFloats(t.object, v);
      }
      return;
  }
}

// The stop and life checks come before any write, so a stopped tween keeps its last value and a
// destroyed target is not touched.
bool TweenRunner::Advance(Tween& t, float deltaTime) const {
  if (t.control->stopRequested) return false;
  // Its node or component has gone: nothing to write, and nothing to report.
  if (!t.alive || !t.alive->alive) return false;
  const TweenSettings& s = t.settings;
  t.elapsed += deltaTime;
  // Nothing to play (or a duration that is not a number): straight to the target.
  const bool instant = !(s.duration > 0.0f);
  bool ended = instant;
  // Passes that ended in this step; a long step may end more than one.
  while (!ended && t.elapsed >= s.duration) {
    // With duration 0.5, 3 loops and 1.2 s elapsed, two passes are taken off, leaving pass 2 at
    // 0.2 s, a progress of 0.4. A negative count skips this branch and keeps looping; a count of 0
    // still plays one pass.
    if (s.loops >= 0 && t.pass + 1 >= s.loops) {
      ended = true;
      // Cutting off the excess makes the last progress exactly 1, however long the step was.
      t.elapsed = s.duration;
    } else {
      t.elapsed -= s.duration;
      ++t.pass;
    }
  }
  const float progress = instant ? 1.0f : t.elapsed / s.duration;
  // Odd passes of a back-and-forth loop run from the target back to the start.
  const bool back = s.loop == TweenLoop::Yoyo && (t.pass % 2 == 1);
  // The progress is mirrored before easing, so the way back retraces the same curve. A Yoyo tween
  // of 2 loops therefore ends on its start value.
  Write(t, Eased(s.ease, back ? 1.0f - progress : progress));
  return !ended;
}

void TweenRunner::Tick(float deltaTime) {
  for (size_t i = 0; i < tweens_.size();) {
    if (Advance(tweens_[i], deltaTime)) {
      ++i;
      continue;
    }
    // Must be set before the slot is overwritten or popped, or whatever waits on this tween would
    // not learn that it ended.
    tweens_[i].control->done = true;
    // The last tween fills the gap, so removal is cheap but order is not kept. `i` stays put
    // because the tween moved in has not been advanced in this tick.
    if (i + 1 != tweens_.size()) tweens_[i] = std::move(tweens_.back());
    tweens_.pop_back();
  }
}

void TweenRunner::StopAll() {
  for (Tween& t : tweens_) t.control->done = true;
  tweens_.clear();
}

}  // namespace engine
