#pragma once
// One raw input happening, in screen pixels with y up from the bottom edge. The
// window turns SDL events into these; input scripts produce the same kind.

namespace engine {

enum class InputEventKind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, FingerDown, FingerMove, FingerUp };

struct InputEvent {
  InputEventKind kind = InputEventKind::PointerMove;
  float x = 0, y = 0;  // pointer or finger position
  int button = 0;      // pointer button: 0 primary, 1 secondary, 2 middle
  int key = -1;        // KeyNames index
  long long finger = 0;
  // A pointer event the platform made up from a touch: it moves the pointer but the
  // finger itself arrives as Finger* events, so it must not count as a second finger.
  bool fromTouch = false;
  bool scripted = false;
};

}  // namespace engine
