// A real window under a virtual display: a scene with a camera and a lit cube is
// captured to PNG and the PNG's pixels are read back and checked, with and without
// supersizing, and a 2D draw list lands on top where and how it should.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/EventPump.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ScreenCapture.h"
#include "tests/render/WindowRenderFixture.h"

namespace engine {
namespace {

// Camera 5 units behind the origin looking along +z; a 2-unit cube at the origin in
// orange, lit head-on by a half-strength sun, a flat ambient 0.2 and a plain background
// (no sky); a small unlit green cube up and to the right.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -5],
   "components": [{"type": "Camera", "main": true, "fieldOfView": 60, "backgroundColor": [0.2, 0.4, 0.6]}]},
  {"name": "Sun", "rotation": [0, 0, 0], "components": [{"type": "Light", "intensity": 0.5}]},
  {"name": "Settings", "components": [{"type": "SceneRenderSettings", "ambientLight": [0.2, 0.2, 0.2],
                                           "hemisphereAmbient": false, "sky": false}]},
  {"name": "Cube", "scale": [2, 2, 2],
   "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": [1, 0.5, 0.25]}}]},
  {"name": "Marker", "position": [1.9, 1.3, -1], "scale": [0.3, 0.3, 0.3],
   "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"shader": "Unlit", "color": [0, 1, 0]}}]}
]})";

TEST_F(WindowRender, CapturedFrameHoldsTheBackgroundAndTheLitCube) {
  world_->Scene("Cubes", kScene);
  world_->engine().Boot("Cubes");
  Frame();
  // The event pump keeps the engine's screen the window's drawable size.
  EXPECT_EQ(screen_->width(), kWidth);
  EXPECT_EQ(screen_->height(), kHeight);
  for (int supersize : {1, 2}) {
    const std::string path = Temp("cube" + std::to_string(supersize) + ".png");
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, supersize));
    Frame();
    const Png png = ReadPng(path);
    ASSERT_EQ(png.width, kWidth * supersize) << path;
    ASSERT_EQ(png.height, kHeight * supersize);
    ExpectColor(png.At(2, 2), 0.2f, 0.4f, 0.6f, "top-left corner");
    ExpectColor(png.At(png.width - 3, png.height - 3), 0.2f, 0.4f, 0.6f, "bottom-right corner");
    // albedo × (ambient 0.2 + sun 0.5 × cos 0)
    ExpectColor(png.At(png.width / 2, png.height / 2), 0.7f, 0.35f, 0.175f, "centre");
    // World +x is screen right and +y screen up: the marker sits in the upper-right quarter.
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 marker = cam->WorldToScreenPoint({1.9f, 1.3f, -1});
    EXPECT_GT(marker.x, kWidth / 2.0f);
    EXPECT_GT(marker.y, kHeight / 2.0f);
    const int mx = static_cast<int>(marker.x) * supersize;
    const int my = (kHeight - 1 - static_cast<int>(marker.y)) * supersize;
    ExpectColor(png.At(mx, my), 0, 1, 0, "marker");
  }
}

TEST_F(WindowRender, DrawListQuadsLandOnTopAtTheirScreenPixels) {
  world_->Scene("Empty", R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "main": true, "backgroundColor": [0, 0, 0]}]}]})");
  world_->engine().Boot("Empty");
  // A 2 by 2 texture: red, green on the top row; blue, white below.
  TextureData tex;
  tex.width = 2;
  tex.height = 2;
  tex.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  DrawList2D list;
  auto v = [](float x, float y, float u, float w, std::uint8_t a) { return Vertex2D{x, y, u, w, 255, 255, 255, a}; };
  // Untextured white at half alpha over the black background: grey.
  list.AddQuad(v(10, 20, 0, 0, 128), v(50, 20, 0, 0, 128), v(50, 60, 0, 0, 128), v(10, 60, 0, 0, 128), nullptr);
  // The texture on 100..200 × 100..200, v = 0 at its top; read away from the texel
  // borders, where filtering blends neighbours.
  list.AddQuad(v(100, 100, 0, 1, 255), v(200, 100, 1, 1, 255), v(200, 200, 1, 0, 255), v(100, 200, 0, 0, 255), &tex);
  const std::string path = Temp("ui.png");
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
  Frame(&list);
  const Png png = ReadPng(path);
  ASSERT_EQ(png.width, kWidth);
  auto at = [&](int x, int yUp) { return png.At(x, kHeight - 1 - yUp); };
  ExpectColor(at(30, 40), 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, "half-alpha quad");
  ExpectColor(at(5, 40), 0, 0, 0, "left of the quad");
  ExpectColor(at(30, 65), 0, 0, 0, "above the quad");
  ExpectColor(at(110, 190), 1, 0, 0, "texture top-left");
  ExpectColor(at(190, 190), 0, 1, 0, "texture top-right");
  ExpectColor(at(110, 110), 0, 0, 1, "texture bottom-left");
  ExpectColor(at(190, 110), 1, 1, 1, "texture bottom-right");

  // A changed texture uploads again once its version moves on.
  tex.rgba[0] = 0;
  tex.rgba[2] = 255;
  ++tex.version;
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
  Frame(&list);
  ExpectColor(ReadPng(path).At(110, kHeight - 1 - 190), 0, 0, 1, "re-uploaded texel");
}

TEST_F(WindowRender, AShrunkenTextureShowsTheAverageOfItsTexels) {
  world_->Scene("Empty", R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "main": true, "backgroundColor": [1, 0, 0]}]}]})");
  world_->engine().Boot("Empty");
  // A 64x64 checkerboard of single black and white texels drawn 8 pixels across:
  // read from its smaller levels it is an even grey, not whichever texels a pixel
  // happens to land on, nor black as a texture missing its levels reads.
  TextureData board;
  board.width = board.height = 64;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t v = (x + y) % 2 ? 255 : 0;
      board.rgba.insert(board.rgba.end(), {v, v, v, 255});
    }
  }
  DrawList2D list;
  auto v = [](float x, float y, float u, float w) { return Vertex2D{x, y, u, w, 255, 255, 255, 255}; };
  list.AddQuad(v(100, 100, 0, 1), v(108, 100, 1, 1), v(108, 108, 1, 0), v(100, 108, 0, 0), &board);
  const std::string path = Temp("board.png");
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
  Frame(&list);
  const Png png = ReadPng(path);
  ExpectColor(png.At(104, kHeight - 1 - 104), 0.5f, 0.5f, 0.5f, "the board's middle");
  ExpectColor(png.At(102, kHeight - 1 - 106), 0.5f, 0.5f, 0.5f, "near the board's corner");
}

TEST_F(WindowRender, FogAndSecondCameraDepthOrder) {
  // The far cube sits past the fog's end: it takes the fog colour exactly (with no sky,
  // whose horizon would set it). A second camera of higher depth draws last and so owns the frame.
  world_->Scene("Fog", R"({"objects": [
    {"name": "Camera", "position": [0, 0, -5],
     "components": [{"type": "Camera", "main": true, "backgroundColor": [0, 0, 0]}]},
    {"name": "Settings", "components": [{"type": "SceneRenderSettings", "sky": false, "fog": true, "fogColor": [1, 0, 1],
                                          "fogStartDistance": 1, "fogEndDistance": 4}]},
    {"name": "Cube", "scale": [2, 2, 2],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"shader": "Unlit", "color": [0, 1, 0]}}]},
    {"name": "Overlay", "active": false,
     "components": [{"type": "Camera", "depth": 1, "backgroundColor": [1, 1, 0]}]}
  ]})");
  world_->engine().Boot("Fog");
  const std::string path = Temp("fog.png");
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
  Frame();
  ExpectColor(ReadPng(path).At(kWidth / 2, kHeight / 2), 1, 0, 1, "fogged cube");

  for (auto* c : world_->engine().components()) {
    if (c->sceneObject().name() == "Overlay") c->sceneObject().SetActive(true);
  }
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
  Frame();
  ExpectColor(ReadPng(path).At(kWidth / 2, kHeight / 2), 1, 1, 0, "overlay camera's background");
}

// A capsule standing on grey ground, the sun low from the left (its shadow falls to
// the capsule's right), the camera a little above, tilted down 10 degrees so the upper
// rows of the frame look into the sky.
std::string StandingPlayerScene(bool effects) {
  const std::string on = effects ? "true" : "false";
  return R"({"objects": [
    {"name": "Camera", "position": [0, 3, -8], "rotation": [10, 0, 0],
     "components": [{"type": "Camera", "main": true, "fieldOfView": 60, "backgroundColor": [0.7, 0.8, 0.9]}]},
    {"name": "Sun", "rotation": [45, 90, 0], "components": [{"type": "Light"}]},
    {"name": "Settings", "components": [{"type": "SceneRenderSettings", "shadows": )" + on + R"(, "sky": )" + on +
         R"(, "skyColor": [0.1, 0.2, 0.6]}]},
    {"name": "Ground", "scale": [4, 1, 4],
     "components": [{"type": "MeshRenderer", "mesh": "plane", "material": {"color": [0.6, 0.6, 0.6]}}]},
    {"name": "Player", "position": [0, 1, 0],
     "components": [{"type": "MeshRenderer", "mesh": "capsule", "material": {"color": [0.9, 0.5, 0.1]}}]}
  ]})";
}

int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

TEST_F(WindowRender, ThePlayerStandsInItsShadowUnderAGradientSky) {
  for (bool effects : {true, false}) {
    SCOPED_TRACE(effects ? "shadows and sky on" : "shadows and sky off");
    const std::string name = effects ? "On" : "Off";
    world_->Scene(name, StandingPlayerScene(effects));
    world_->engine().Boot(name);
    Frame();
    const std::string path = Temp("standing" + name + ".png");
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
    Frame();
    const Png png = ReadPng(path);
    ASSERT_EQ(png.width, kWidth);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto ground = [&](float x, float z) {
      const Vec3 p = cam->WorldToScreenPoint({x, 0, z});
      return png.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
    };
    // A metre to the capsule's right lies in its shadow; a metre to its left is in the sun.
    const int shaded = Brightness(ground(1.0f, 0)), sunlit = Brightness(ground(-1.0f, 0));
    if (effects) {
      EXPECT_LT(shaded, sunlit * 3 / 4) << "the ground under the player's shadow";
    } else {
      EXPECT_NEAR(shaded, sunlit, 6) << "no shadow: the ground is lit alike on both sides";
    }
    // The top row looks 20 degrees up, row 81 just above the horizon (row 83): the sky
    // deepens from the background colour at the horizon towards skyColor overhead.
    const auto overhead = png.At(kWidth / 2, 2), horizon = png.At(kWidth / 2, 81);
    if (effects) {
      EXPECT_NEAR(horizon[0], 179, 25) << "just above the horizon: nearly the background colour";
      EXPECT_LT(overhead[0], horizon[0] - 60) << "the sky's top is deeper than its horizon";
      EXPECT_LT(overhead[1], horizon[1] - 60);
    } else {
      ExpectColor(overhead, 0.7f, 0.8f, 0.9f, "the plain background");
    }
  }
}

// Slides its node along x in the physics steps, asking for it to be drawn between
// them or leaving that to the node's other components.
class StepSlider : public Component {
 public:
  static constexpr float kSpeed = 6.0f;
  explicit StepSlider(bool interpolated) : interpolated_(interpolated) {}
  void OnEnable() override { drawn_.Set(&node(), interpolated_); }
  void OnDisable() override { drawn_.Set(nullptr, false); }
  void FixedUpdate() override { node().position(node().position() + Vec3(kSpeed * Time::fixedDeltaTime(), 0, 0)); }

 private:
  const bool interpolated_;
  InterpolatedNode drawn_;
};

TEST_F(WindowRender, WhatMovesInThePhysicsStepsMovesOnEveryFrame) {
  // A green cube slides right at 6 u/s (about 4 pixels a frame at 60 fps); the 50 Hz
  // steps alone would leave it standing on one frame of six.
  world_->Scene("Slide", R"({"objects": [
    {"name": "Camera", "position": [0, 0, -5],
     "components": [{"type": "Camera", "main": true, "backgroundColor": [0, 0, 0]}]},
    {"name": "Cube", "position": [-2, 0, 0],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"shader": "Unlit", "color": [0, 1, 0]}}]}
  ]})");
  world_->engine().Boot("Slide");
  SceneObject& cube = *world_->engine().FindObject("Cube");
  cube.AddComponent<StepSlider>(true);
  Frame();
  // The cube's left edge on the middle row, in pixels.
  auto leftEdge = [&]() {
    const std::string path = Temp("slide.png");
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
    Frame();
    const Png png = ReadPng(path);
    for (int x = 0; x < png.width; ++x) {
      if (png.At(x, kHeight / 2)[1] > 128) return x;
    }
    return -1;
  };
  int last = leftEdge();
  for (int frame = 0; frame < 12; ++frame) {
    const int edge = leftEdge();
    EXPECT_GE(edge - last, 2) << frame;
    EXPECT_LE(edge - last, 7) << frame;
    last = edge;
  }

  // A camera that follows the cube in the same steps keeps it still on screen (the
  // camera's own interpolate setting draws it between the steps).
  world_->engine().FindObject("Camera")->AddComponent<StepSlider>(false);
  leftEdge();
  last = leftEdge();
  for (int frame = 0; frame < 12; ++frame) {
    const int edge = leftEdge();
    EXPECT_NEAR(edge, last, 1) << frame;
    last = edge;
  }
}

}  // namespace
}  // namespace engine
