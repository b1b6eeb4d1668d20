#pragma once
// The easing curves tweens shape their progress with, named as content writes them.

#include "engine/content/EnumNames.h"

namespace engine {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  OutBounce, OutElastic,
};
constexpr auto EnumNamesOf(Ease) {
  return engine::EnumNames<Ease>({{"Linear", Ease::Linear},       {"InQuad", Ease::InQuad},
                                  {"OutQuad", Ease::OutQuad},     {"InOutQuad", Ease::InOutQuad},
                                  {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
                                  {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},
                                  {"OutSine", Ease::OutSine},     {"InOutSine", Ease::InOutSine},
                                  {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
                                  {"InOutBack", Ease::InOutBack}, {"OutBounce", Ease::OutBounce},
                                  {"OutElastic", Ease::OutElastic}});
}

// The eased share for progress `t` in 0..1: 0 at 0 and 1 at 1; back and elastic
// curves overshoot in between.
float Eased(Ease ease, float t);

}  // namespace engine
