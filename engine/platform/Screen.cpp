#include "engine/platform/Screen.h"

#include "engine/core/Engine.h"

namespace engine {

const Screen& Screen::Of(const Engine& engine) {
  static const Screen fallback;  // a constant: nothing writes it
  const Screen* screen = engine.GetModule<Screen>();
  return screen ? *screen : fallback;
}

}  // namespace engine
