// What the UI costs per frame with a heads-up display's worth of elements (bars,
// counters, buttons, a few panels), and how many heap allocations a steady frame
// makes (it must be none: the draw lists refill the same buffers and text keeps
// its layout until it changes).

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace {

using namespace engine;

// ImGui allocates with malloc by default; route it through operator new so the
// counter sees its allocations too.
void* GuiAlloc(size_t size, void*) { return ::operator new(size); }
void GuiFree(void* p, void*) { ::operator delete(p); }

SceneObject& Element(Engine& e, const std::string& name, Node& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  SceneObject& obj = e.CreateObject(name);
  obj.node().SetParent(&parent, false);
  auto& rt = obj.AddComponent<RectTransform>();
  rt.anchorMin(anchor);
  rt.anchorMax(anchor);
  rt.pivot(anchor);
  rt.anchoredPosition(pos);
  rt.sizeDelta(size);
  return obj;
}

// About forty elements: two health bars with trailing fills, coin and titan
// counters, a countdown circle, a row of buttons with labels and a faded panel.
struct Hud {
  std::unique_ptr<Engine> engine;
  UiModule* ui = nullptr;
  Text* coins = nullptr;
  Image* health = nullptr;
  int elements = 0;

  explicit Hud(bool withGui) {
    ImGui::SetAllocatorFunctions(GuiAlloc, GuiFree);
    engine = std::make_unique<Engine>();
    UiSettings settings;
    settings.screen = &engine->AddModule(std::make_unique<Screen>(1080, 1920));
    settings.defaultFont = std::string(TITANS_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf";
    ui = &engine->AddModule(std::make_unique<UiModule>(settings));
    Engine& e = *engine;
    SceneObject& canvasObj = e.CreateObject("Canvas");
    canvasObj.AddComponent<Canvas>();
    Node& root = canvasObj.node();
    auto count = [this](SceneObject& o) -> SceneObject& {
      ++elements;
      return o;
    };
    for (int bar = 0; bar < 2; ++bar) {
      auto& frame = count(Element(e, "Bar", root, {0, 1}, {40, -60.0f - 80 * bar}, {500, 50}));
      frame.AddComponent<Image>().color({0, 0, 0, 0.5f});
      for (int layer = 0; layer < 2; ++layer) {
        auto& fill = count(Element(e, "Fill", frame.node(), {0, 0}, {0, 0}, {500, 50}));
        auto& img = fill.AddComponent<Image>();
        img.type(Image::Type::Filled);
        img.fillAmount(0.7f + 0.1f * layer);
        if (bar == 0 && layer == 1) health = &img;
      }
      auto& label = count(Element(e, "BarLabel", frame.node(), {0, 0}, {10, 0}, {480, 50}));
      label.AddComponent<Text>().text(bar == 0 ? "HEALTH" : "TOWER");
    }
    auto& coinsObj = count(Element(e, "Coins", root, {1, 1}, {-40, -60}, {300, 80}));
    coins = &coinsObj.AddComponent<Text>();
    coins->text("120");
    coins->horizontalAlignment(Text::HorizontalAlignment::Right);
    auto& titans = count(Element(e, "Titans", root, {1, 1}, {-40, -160}, {300, 80}));
    titans.AddComponent<Text>().text("2/5");
    auto& circle = count(Element(e, "Countdown", root, {0.5f, 0.5f}, {0, 300}, {200, 200}));
    auto& ci = circle.AddComponent<Image>();
    ci.type(Image::Type::Filled);
    ci.fillMethod(Image::FillMethod::Radial360);
    ci.fillOrigin(Image::FillOrigin::Top);
    ci.fillAmount(0.6f);
    auto& panel = count(Element(e, "Panel", root, {0.5f, 0}, {0, 100}, {1000, 400}));
    panel.AddComponent<Image>().color({0.1f, 0.1f, 0.2f, 0.8f});
    panel.AddComponent<CanvasGroup>().alpha(0.9f);
    for (int b = 0; b < 6; ++b) {
      auto& button =
          count(Element(e, "Button" + std::to_string(b), panel.node(), {0, 0}, {20.0f + 160 * b, 20}, {150, 150}));
      button.AddComponent<Image>();
      button.AddComponent<Button>();
      button.AddComponent<Animator>();
      for (const char* part : {"Background01", "Background02"}) {
        count(Element(e, part, button.node(), {0, 0}, {5, 5}, {140, 140})).AddComponent<Image>();
      }
      auto& caption = count(Element(e, "Caption", button.node(), {0, 0}, {0, 0}, {150, 150}));
      auto& t = caption.AddComponent<Text>();
      t.text(b % 2 ? "x2" : "PLAY");
      t.fontSize(30);
      t.horizontalAlignment(Text::HorizontalAlignment::Center);
      t.verticalAlignment(Text::VerticalAlignment::Middle);
    }
    if (withGui) e.CreateObject("Debug").AddComponent<DebugWindow>();
    for (int i = 0; i < 5; ++i) e.Frame(1.0f / 60.0f);  // glyphs rasterised, buffers grown
  }

  struct DebugWindow : Component {
    void OnGui() override {
      ImGui::Begin("Debug");
      ImGui::Text("Frame %d", static_cast<int>(Time::frameCount() % 1000));
      ImGui::Button("Show interstitial");
      ImGui::End();
    }
  };
};

void Run(benchmark::State& state, Hud& hud, bool tap) {
  // A few frames of the measured kind first, so buffers reach their steady size.
  for (int i = 0; i < 10; ++i) {
    if (tap) hud.ui->SubmitPointer({true, true, false, {100, 200}});
    hud.engine->Frame(1.0f / 60.0f);
  }
  std::size_t allocations = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    if (tap) hud.ui->SubmitPointer({true, true, false, {100, 200}});
    bench::AllocationScope scope;
    hud.engine->Frame(1.0f / 60.0f);
    allocations += scope.count();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["elements"] = hud.elements;
  state.counters["vertices"] = static_cast<double>(hud.ui->canvasDrawList().vertices.size());
}

void BM_CanvasSteadyFrame(benchmark::State& state) {
  Hud hud(false);
  Run(state, hud, false);
}
BENCHMARK(BM_CanvasSteadyFrame);

// A tap each frame: layout for hit testing and click delivery on top.
void BM_CanvasFrameWithTap(benchmark::State& state) {
  Hud hud(false);
  Run(state, hud, true);
}
BENCHMARK(BM_CanvasFrameWithTap);

// The same with a debug window in the immediate-mode GUI pass.
void BM_CanvasAndGuiFrame(benchmark::State& state) {
  Hud hud(true);
  Run(state, hud, false);
}
BENCHMARK(BM_CanvasAndGuiFrame);

}  // namespace

BENCHMARK_MAIN();
