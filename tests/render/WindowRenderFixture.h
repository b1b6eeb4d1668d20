#pragma once
// A window of 320x240 under the virtual display with an engine that renders into it,
// and the PNGs it captures read back, for the window tests of the renderer.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MotionInterpolation.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/EventPump.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "tests/render/GameWindowSettings.h"
#include "tests/render/VirtualDisplay.h"
#include "tests/support/TestWorld.h"

namespace engine {

inline constexpr int kWidth = 320, kHeight = 240;

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // (x, y) from the image's top-left corner.
  std::array<int, 3> At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

inline Png ReadPng(const std::string& path) {
  Png p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return p;
  p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
  stbi_image_free(data);
  return p;
}

inline void ExpectColor(const std::array<int, 3>& got, float r, float g, float b, const char* what) {
  const int want[3] = {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
                       static_cast<int>(std::lround(b * 255))};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(got[static_cast<size_t>(i)], want[i], 2) << what << " channel " << i;
  }
}

class WindowRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    WindowSettings s = testing_support::GameWindowSettings();
    s.title = "render test";
    s.width = kWidth;
    s.height = kHeight;
    s.vsync = false;
    s.resizable = false;
    window_ = std::make_unique<Window>(s);
    world_ = std::make_unique<testing_support::TestWorld>();
    RegisterRenderComponents(world_->registry());
    render_ = &world_->engine().AddModule(std::make_unique<RenderModule>(*window_, programCache_));
    world_->engine().AddModule(std::make_unique<engine::MotionInterpolation>());
    screen_ = &world_->engine().AddModule(std::make_unique<Screen>());
    events_ = std::make_unique<EventPump>(*window_, nullptr, &world_->engine(), screen_);
  }
  void TearDown() override {
    events_.reset();
    world_.reset();
    window_.reset();
  }
  std::string Temp(const std::string& name) const { return (world_->root() / name).string(); }
  // One frame, presented; `draw2d` runs between the 3D view and presenting, as the UI's pass does.
  void Frame(const DrawList2D* draw2d = nullptr) {
    events_->Poll();
    world_->Step(1);
    if (draw2d) render_->Draw2D(*draw2d);
    render_->Present();
  }

  std::filesystem::path programCache_;  // where the renderer keeps its linked programs; none when empty
  std::unique_ptr<Window> window_;
  std::unique_ptr<EventPump> events_;
  Screen* screen_ = nullptr;
  std::unique_ptr<testing_support::TestWorld> world_;
  RenderModule* render_ = nullptr;
};

}  // namespace engine
