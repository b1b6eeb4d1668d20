#pragma once
// The window the game itself opens, for the window tests and the render benchmarks:
// the anti-aliasing of the source tree's settings/graphics.json, so they draw the way
// a player's frames are drawn.

#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/sdl/Window.h"
#include "engine/render/GraphicsSettings.h"

namespace testing_support {

inline engine::WindowSettings GameWindowSettings() {
  const std::string file = std::string(TITANS_SOURCE_DIR "/content/") + engine::GraphicsSettings::kFile;
  std::ifstream in(file);
  const engine::GraphicsSettings graphics =
      in ? engine::ParseGraphicsSettings(std::string(std::istreambuf_iterator<char>(in), {}), file)
         : engine::GraphicsSettings{};
  engine::WindowSettings s;
  s.multisamples = graphics.multisamples;
  s.multisampledWindow = graphics.multisampledWindow;
  return s;
}

}  // namespace testing_support
