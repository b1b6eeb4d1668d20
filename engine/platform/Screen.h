#pragma once
// The screen's size in pixels: the window's drawable size, kept current by the
// platform's event pump, or the size a headless run is given. The app adds one to
// the engine at start-up; cameras, canvases and the GUI read it from there.

#include "engine/core/EngineModule.h"

namespace engine {

class Engine;

class Screen : public EngineModule {
 public:
  // A phone's portrait screen, for engines that were given none.
  static constexpr int kDefaultWidth = 1080, kDefaultHeight = 1920;

  Screen() = default;
  Screen(int width, int height) : width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  void size(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // The screen of `engine`, or one of the default size when it has none.
  static const Screen& Of(const Engine& engine);

 private:
  int width_ = kDefaultWidth, height_ = kDefaultHeight;
};

}  // namespace engine
