// Anti-aliased edges in a real window under the virtual display, wherever the samples
// are held: in the renderer's own target (resolved into a plain window when the frame
// is shown, and read back from the window by a capture), in a supersized capture's
// target, or in the window itself. A tilted white cube on black shows them: a hard
// edge has only black and white pixels, a blended one the greys between.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/platform/Surface.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ScreenCapture.h"
#include "tests/render/VirtualDisplay.h"
#include "tests/render/WindowRenderFixture.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

constexpr const char* kTiltedCube = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -5],
   "components": [{"type": "Camera", "main": true, "fieldOfView": 60, "backgroundColor": [0, 0, 0]}]},
  {"name": "Settings", "components": [{"type": "SceneRenderSettings", "sky": false}]},
  {"name": "Cube", "scale": [2, 2, 2], "rotation": [0, 0, 30],
   "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"shader": "Unlit", "color": [1, 1, 1]}}]}
]})";

// The window seen through a size of the test's choosing: a phone turned round,
// without waiting on the window manager to resize the window itself.
class TurnedSurface : public Surface {
 public:
  explicit TurnedSurface(Window& window) : window_(window), width_(window.width()), height_(window.height()) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  void SwapBuffers() override { window_.SwapBuffers(); }
  int frameSamples() const override { return window_.frameSamples(); }
  void Turn(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  Window& window_;
  int width_, height_;
};

class AntiAliasingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  void TearDown() override { Close(); }

  // A square window large enough for the surface either way round.
  void Open(int multisamples, bool multisampledWindow) {
    Close();
    WindowSettings s;
    s.title = "anti-aliasing test";
    s.width = s.height = kWidth;
    s.vsync = false;
    s.resizable = false;
    s.multisamples = multisamples;
    s.multisampledWindow = multisampledWindow;
    window_ = std::make_unique<Window>(s);
    surface_ = std::make_unique<TurnedSurface>(*window_);
    surface_->Turn(kWidth, kHeight);
    world_ = std::make_unique<testing_support::TestWorld>();
    RegisterRenderComponents(world_->registry());
    render_ = &world_->engine().AddModule(std::make_unique<RenderModule>(*surface_));
    world_->Scene("Cube", kTiltedCube);
    world_->engine().Boot("Cube");
  }
  void Close() {
    world_.reset();
    surface_.reset();
    window_.reset();
  }
  // The next frame, drawn, shown and captured at `supersize`.
  Png Capture(int supersize) {
    const std::string path = (world_->root() / "frame.png").string();
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot(path, supersize));
    world_->Step(1);
    render_->Present();
    return ReadPng(path);
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<TurnedSurface> surface_;
  std::unique_ptr<testing_support::TestWorld> world_;
  RenderModule* render_ = nullptr;
};

// Pixels between black and white: the cube's edges blended with the background.
int BlendedPixels(const Png& png) {
  int n = 0;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const int r = png.At(x, y)[0];
      if (r >= 30 && r <= 225) ++n;
    }
  }
  return n;
}

// The frame holds the cube in its middle, black round it: it reached the window
// whole, drawn for the frame's size.
void ExpectCubeInTheMiddle(const Png& png) {
  int left = png.width, right = -1, top = png.height, bottom = -1;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      if (png.At(x, y)[0] < 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0) << "no cube at all";
  EXPECT_NEAR(left + right, png.width - 1, 3) << "the cube is off centre across";
  EXPECT_NEAR(top + bottom, png.height - 1, 3) << "the cube is off centre up and down";
  ExpectColor(png.At(png.width / 2, png.height / 2), 1, 1, 1, "the cube's middle");
  ExpectColor(png.At(1, 1), 0, 0, 0, "top-left corner");
  ExpectColor(png.At(png.width - 2, png.height - 2), 0, 0, 0, "bottom-right corner");
}

TEST_F(AntiAliasingWindow, EdgesAreBlendedWhereverTheSamplesAreHeld) {
  struct Case {
    const char* what;
    int multisamples;
    bool multisampledWindow;
    int supersize;
    bool blended;
  } cases[] = {
      {"the frame's own target, read back from the window", 4, false, 1, true},
      {"the frame's own target, a supersized capture", 4, false, 2, true},
      {"a multisampled window", 4, true, 1, true},
      {"no samples: hard edges", 0, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.multisamples, c.multisampledWindow);
    const Png png = Capture(c.supersize);
    ASSERT_EQ(png.width, kWidth * c.supersize);
    ASSERT_EQ(png.height, kHeight * c.supersize);
    ExpectCubeInTheMiddle(png);
    const int blended = BlendedPixels(png);
    if (c.blended) {
      // The cube's outline is about 500 pixels long at the window's size.
      EXPECT_GT(blended, 150 * c.supersize) << "edges are not anti-aliased";
    } else {
      EXPECT_EQ(blended, 0);
    }
  }
}

TEST_F(AntiAliasingWindow, TheFramesTargetFollowsTheScreenThroughATurn) {
  Open(4, false);
  ASSERT_GT(window_->frameSamples(), 1) << "the samples are the renderer's to hold";
  for (const auto& [width, height] :
       {std::pair{kWidth, kHeight}, std::pair{kHeight, kWidth}, std::pair{kWidth, kHeight}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    surface_->Turn(width, height);
    const Png png = Capture(1);
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    ExpectCubeInTheMiddle(png);
    EXPECT_GT(BlendedPixels(png), 150);
  }
}

}  // namespace
}  // namespace engine
