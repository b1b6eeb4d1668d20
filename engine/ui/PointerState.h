#pragma once
// The pointer as the UI sees it for one frame, handed over by whoever owns input
// (the window's input module, a script, a test). Position is in screen pixels,
// y up from the bottom edge. A tap may go down and up within one frame.

#include "engine/math/Vec3.h"

namespace engine {

struct PointerState {
  bool down = false;  // pressed this frame
  bool up = false;    // released this frame
  bool held = false;  // pressed now
  Vec2 position;
  float wheel = 0;  // scroll steps this frame, positive away from the user
};

}  // namespace engine
