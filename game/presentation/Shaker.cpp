/*
 * Runs each shake as a routine that steps the node once a frame toward random goals around the
 * local position it had when the shake began. The goals shrink to that position as the duration
 * runs out.
 */
#include "game/presentation/Shaker.h"

#include <cmath>

#include "engine/core/Log.h"

void Shaker::Awake() {
  if (!target_) target_ = &node();
}

void Shaker::Shake(float amount, float duration, float smoothness, float stillness) {
  StartRoutine(ShakeRoutine(amount, duration, smoothness, stillness));
}

engine::Routine Shaker::ShakeRoutine(float amount, float duration, float smoothness, float stillness) {
  if (!target_) co_return;
  const engine::Vec3 origin = target_->localPosition();
  const float startTime = engine::Time::time();
  int ticks = 0;
  int lastChange = 0;
  // The first goal ignores freezeY.
  engine::Vec3 goal = engine::Random::insideUnitSphere() * amount;
  const float k = engine::Mathf::Clamp01(1.0f - smoothness);
  for (;;) {
    // A zero duration counts as already over rather than dividing by zero.
    const float t = duration > 0.0f ? (engine::Time::time() - startTime) / duration : kGiveUpDurations;
    const float fade = engine::Mathf::Clamp01(1.0f - t);
    ++ticks;
    // Stillness spaces out the goals: 0 draws a new one every frame, 0.5 waits until 6 ticks have
    // passed since the last.
    if (stillness * 10.0f < static_cast<float>(ticks - lastChange)) {
      goal = engine::Random::insideUnitSphere() * (amount * fade);
      if (freezeY_) goal.y = 0.0f;
      lastChange = ticks;
    }
    // Fetched again on each pass, since the node may be destroyed while the routine is suspended.
    engine::Node* node = target_.get();
    if (!node) co_return;  // the shaken node went away
    const engine::Vec3 p = node->localPosition();
    // Covers the share k of the remaining distance: smoothness 0.8 moves about a fifth per frame,
    // 0 jumps straight to the goal.
    const engine::Vec3 next = p + (origin + goal - p) * k;
    node->localPosition(next);
    if ((next - origin).magnitude() < kRestDistance && t >= 1.0f) {
      engine::Log::Info("end");
      co_return;
    }
    co_await engine::NextFrame{};
    if (t >= kGiveUpDurations) {
      engine::Log::Info("end");
      co_return;
    }
  }
}
