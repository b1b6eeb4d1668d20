#pragma once
// A finger on the screen this frame: where it is, how far it moved since the last
// frame and in which phase of its contact it is.

#include "engine/math/Vec3.h"

namespace engine {

class Screen;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, y up
  Vec2 deltaPosition;  // since the last frame, screen pixels
  TouchPhase phase = TouchPhase::Began;

  // The movement as it would be on a screen of the reference size. One factor for
  // both axes (the ratio of the screens' pixel areas, square-rooted), so a diagonal
  // swipe keeps its direction on any aspect ratio.
  Vec2 ScaledDelta(float referenceWidth, float referenceHeight, const Screen& screen) const;
};

}  // namespace engine
