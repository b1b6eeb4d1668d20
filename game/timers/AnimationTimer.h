#pragma once
// Measures how far one named state of an Animator (its first layer) has played:
// 0 until the state begins, its padded share while it plays, and 1 once the
// machine has left it. Tick() is true while the state plays and once more on the
// first tick that sees it over, so a loop `while (timer.Tick())` runs its body
// for the end too.

#include <string>

#include "engine/animation/Animator.h"

namespace Zenko::Timers {

class AnimationTimer {
 public:
  // `startPadding` (below 1) is the leading share of the state that counts as not
  // yet started; the rest is stretched to 0..1.
  AnimationTimer(engine::Animator& animator, std::string animation, float startPadding = 0.0f);

  bool Tick();
  float TimeNormalized();
  // TimeNormalized in seconds of the state, whose length is taken when it is first seen.
  float TimeRaw();

  float duration() const { return duration_; }
  const std::string& animation() const { return animation_; }
  bool finalTick() const { return finalTick_; }
  bool started() const { return started_; }
  float startPadding() const { return startPadding_; }

 private:
  engine::Animator* animator_;
  float duration_ = 0.0f;
  std::string animation_;
  bool finalTick_ = false;
  bool started_ = false;
  float startPadding_;
};

}  // namespace Zenko::Timers
