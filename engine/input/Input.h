#pragma once
// What game code asks about input: this frame's pointer, keys, axes and fingers.
// Reads the running engine's InputModule; with none (a tool, a bare test) nothing is pressed.

#include <string_view>

#include "engine/input/Touch.h"
#include "engine/math/Vec3.h"

namespace engine {

class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetMouseButton(int button);
  // Screen pixels, y up from the bottom edge; z is 0.
  static Vec3 mousePosition();
  static bool GetKeyDown(std::string_view name);
  static bool GetKey(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  static int touchCount();
  static Touch GetTouch(int index);
};

}  // namespace engine
