#pragma once
// A real engine with the UI module, a screen size of the test's choosing and
// small builders for UI elements made in code.

#include <string>
#include <utility>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiModule.h"
#include "tests/support/TestWorld.h"

namespace ui_test {

inline std::string BundledFont() { return std::string(TITANS_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf"; }

struct Box {
  engine::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  engine::Vec2 position, size{100, 100};
};

class UiTestWorld {
 public:
  explicit UiTestWorld(int screenWidth = 1080, int screenHeight = 1920, bool headless = false,
                       std::string defaultFont = BundledFont()) {
    screen = &world.engine().AddModule(std::make_unique<engine::Screen>(screenWidth, screenHeight));
    engine::RegisterUiComponents(world.registry());
    engine::UiSettings settings;
    settings.headless = headless;
    settings.screen = screen;
    settings.defaultFont = std::move(defaultFont);
    ui = &world.engine().AddModule(std::make_unique<engine::UiModule>(settings));
  }

  engine::Canvas& MakeCanvas(const std::string& name = "Canvas") {
    return world.engine().CreateObject(name).AddComponent<engine::Canvas>();
  }
  engine::SceneObject& MakeElement(const std::string& name, engine::Node& parent, const Box& box = {}) {
    engine::SceneObject& obj = world.engine().CreateObject(name);
    obj.node().SetParent(&parent, false);
    auto& rt = obj.AddComponent<engine::RectTransform>();
    rt.anchorMin(box.anchorMin);
    rt.anchorMax(box.anchorMax);
    rt.pivot(box.pivot);
    rt.anchoredPosition(box.position);
    rt.sizeDelta(box.size);
    return obj;
  }
  // One tap (down and up in the same frame) at a screen point, delivered next frame.
  void Tap(engine::Vec2 at) {
    ui->SubmitPointer({true, true, false, at});
    world.Step();
  }

  testing_support::TestWorld world;
  engine::Screen* screen = nullptr;
  engine::UiModule* ui = nullptr;
};

}  // namespace ui_test
