/*
 * Turns a tween's progress into its eased share by picking the tweeny curve for the enumerator and
 * evaluating it; no state is kept between calls.
 */
#include "engine/animation/Easing.h"

#include <tweeny/easing.h>

namespace engine {

namespace {
// The curve object is passed only so its type can be deduced; its value is unused because `run` is
// static.
template <class Curve>
float Run(const Curve&, float t) {
  // Running from 0 to 1 makes the result the share itself: InQuad at 0.5 gives 0.25. `t` is passed
  // on unclamped.
  return Curve::run(t, 0.0f, 1.0f);
}
}  // namespace

float Eased(Ease ease, float t) {
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return Run(E::linear, t);
    case Ease::InQuad: return Run(E::quadraticIn, t);
    case Ease::OutQuad: return Run(E::quadraticOut, t);
    case Ease::InOutQuad: return Run(E::quadraticInOut, t);
    case Ease::InCubic: return Run(E::cubicIn, t);
    case Ease::OutCubic: return Run(E::cubicOut, t);
    case Ease::InOutCubic: return Run(E::cubicInOut, t);
    case Ease::InSine: return Run(E::sinusoidalIn, t);
    case Ease::OutSine: return Run(E::sinusoidalOut, t);
    case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
    case Ease::InBack: return Run(E::backIn, t);
    case Ease::OutBack: return Run(E::backOut, t);
    case Ease::InOutBack: return Run(E::backInOut, t);
    case Ease::OutBounce: return Run(E::bounceOut, t);
    case Ease::OutElastic: return Run(E::elasticOut, t);
  }
  // Reached only by a value outside the enumerators, such as a cast integer; progress then stays
  // linear.
  return t;
}

}  // namespace engine
