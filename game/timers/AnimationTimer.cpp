#include "game/timers/AnimationTimer.h"

#include <algorithm>
#include <utility>

namespace Zenko::Timers {

AnimationTimer::AnimationTimer(engine::Animator& animator, std::string animation, float startPadding)
    : animator_(&animator), animation_(std::move(animation)), startPadding_(startPadding) {}

float AnimationTimer::TimeNormalized() {
  const engine::AnimatorStateInfo info = animator_->GetCurrentAnimatorStateInfo(0);
  // Another state: the watched one has either not begun or played and moved on.
  if (!info.IsName(animation_)) return started_ ? 1.0f : 0.0f;
  if (!started_) {
    duration_ = info.length;
    started_ = true;
  }
  // A padding of 1 or more leaves nothing to stretch: the state counts as over
  // once it is past the padding.
  const float span = 1.0f - startPadding_;
  if (span <= 0.0f) return info.normalizedTime >= startPadding_ ? 1.0f : 0.0f;
  return std::clamp((info.normalizedTime - startPadding_) / span, 0.0f, 1.0f);
}

bool AnimationTimer::Tick() {
  const float t = TimeNormalized();
  if (t == 1.0f && !finalTick_) {
    finalTick_ = true;
    return true;
  }
  return t < 1.0f;
}

float AnimationTimer::TimeRaw() { return TimeNormalized() * duration_; }

}  // namespace Zenko::Timers
