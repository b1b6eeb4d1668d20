// How a camera's field of view fits a portrait screen: widened to keep a sane
// horizontal angle, capped before tall things splay, never narrowed, and the rays
// game code aims through the screen agree with the view that is drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

namespace engine {
namespace {

TEST(PortraitFieldOfView, WidensOnPortraitScreensWithinItsCapAndRaysFollowIt) {
  struct Case {
    const char* what;
    float fieldOfView;
    int width, height;
    bool fitPortrait;
    float drawn;
  };
  // 45 degrees across a 9:16 screen needs 72.7 up and down; the cap is 70.
  const Case cases[] = {
      {"portrait, widened to the cap", 60, 1080, 1920, true, 70},
      {"portrait, the fit turned off", 60, 1080, 1920, false, 60},
      {"landscape keeps its own angle", 60, 1920, 1080, true, 60},
      {"a wide camera is never narrowed", 80, 1080, 1920, true, 80},
      {"a square screen is not portrait", 60, 1000, 1000, true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    auto& render = e.AddModule(std::make_unique<RenderModule>());
    e.AddModule(std::make_unique<Screen>(c.width, c.height));
    render.settings().fitPortrait = c.fitPortrait;
    auto& camera = e.CreateObject("Camera").AddComponent<Camera>();
    camera.fieldOfView(c.fieldOfView);
    EXPECT_NEAR(camera.drawnFieldOfView(camera.aspect()), c.drawn, 0.05f);
    // The ray through the top edge's middle leaves at half the drawn angle above the axis.
    const ScreenRay top = camera.ScreenPointToRay({c.width * 0.5f, static_cast<float>(c.height), 0});
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * Mathf::Rad2Deg, c.drawn * 0.5f, 0.05f);
  }
}

}  // namespace
}  // namespace engine
