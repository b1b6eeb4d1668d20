// The cost of animators playing clips, and the heap allocations a frame of them
// makes (it must make none: every curve is bound once, when the animator binds).
// Buttons pulse their alpha, position and colour; props bob, turn and tint their
// material; and a set of props blends between two states all the time.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiModule.h"
#include "tests/support/TestWorld.h"

namespace {

// Used for the buttons and again for the props, so a scene has twice as many animators.
constexpr int kObjects = 40;
constexpr float kFrame = 1.0f / 60.0f;

// The paths start at the object that holds the Animator: "Label:Image.color" reaches the Image on
// its child Label. Scene has to build children and components with these names for the curves to
// find their targets.
constexpr const char* kButtonPulse = R"({"states": [{"name": "Pulse", "clip": {"length": 1, "curves": [
  {"property": "CanvasGroup.alpha", "keys": [{"time": 0, "value": 0.5}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0.5}]},
  {"property": "RectTransform.anchoredPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [0, 20]}]},
  {"property": "Label:Image.color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0.5, 0, 1]}]},
  {"property": "Node.localScale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 1.1}, {"time": 1, "value": 1}]}]}}]})";

// The material curve goes through the child Mesh, which Scene puts under each prop; the other two
// move the prop itself.
constexpr const char* kPropBob = R"({"states": [{"name": "Bob", "clip": {"length": 2, "curves": [
  {"property": "Node.localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}, {"time": 2, "value": [0, 0, 0]}]},
  {"property": "Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 180, 0]}, {"time": 2, "value": [0, 359, 0]}]},
  {"property": "Mesh:MeshRenderer.material._Color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 2, "value": [1, 0, 0, 1]}]}]}}]})";

// Two states that hand over to each other through half-second blends, so some
// blend is always running.
constexpr const char* kPropSway = R"({"states": [
  {"name": "Left", "clip": {"length": 1, "curves": [
    {"property": "Node.localPosition", "keys": [{"time": 0, "value": [-1, 0, 0]}, {"time": 1, "value": [-2, 0, 0]}]},
    {"property": "Node.localRotation", "keys": [{"time": 0, "value": [0, -30, 0]}]}]}},
  {"name": "Right", "clip": {"length": 1, "curves": [
    {"property": "Node.localPosition", "keys": [{"time": 0, "value": [1, 0, 0]}, {"time": 1, "value": [2, 0, 0]}]},
    {"property": "Node.localRotation", "keys": [{"time": 0, "value": [0, 30, 0]}]},
    {"property": "Mesh:MeshRenderer.material._Color", "keys": [{"time": 0, "value": [0, 0, 1, 1]}]}]}}],
  "transitions": [
    {"from": "Left", "to": "Right", "hasExitTime": true, "exitTime": 0.5, "duration": 0.5},
    {"from": "Right", "to": "Left", "hasExitTime": true, "exitTime": 0.5, "duration": 0.5}]})";

// Writes the scene as JSON text: the buttons under one Canvas, the props beside it at the root.
// With 40 of each, every one with a single child, that makes 1 + 80 + 80 = 161 objects.
std::string Scene(const char* propController) {
  std::string buttons, props;
  for (int i = 0; i < kObjects; ++i) {
    // The comma operator keeps both appends under the if, so neither list starts with a comma,
    // which JSON would not accept.
    if (i) buttons += ",", props += ",";
    buttons += R"({"name": "Button)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform"},
      {"type": "CanvasGroup"}, {"type": "Animator", "controller": "anim/ButtonPulse"}],
      "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";
    // The controller name goes into the text unescaped, so it must hold no quotes or backslashes.
    props += R"({"name": "Prop)" + std::to_string(i) + R"(", "components": [{"type": "Animator", "controller": ")" +
             propController + R"("}], "children": [{"name": "Mesh", "components": [{"type": "MeshRenderer"}]}]})";
  }
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + buttons + "]}, " +
         props + "]}";
}

// A world set up and booted with the chosen prop controller. The component types, the modules and
// the files are all in place before Boot, which loads a scene that names them.
struct Clips {
  testing_support::TestWorld world;

  explicit Clips(const char* propController) {
    // The engine takes ownership of the screen; the reference is kept for the UI settings below,
    // which point to it.
    auto& screen = world.engine().AddModule(std::make_unique<engine::Screen>(1080, 1920));
    engine::RegisterAnimationComponents(world.registry());
    engine::RegisterUiComponents(world.registry());
    engine::RegisterRenderComponents(world.registry());
    engine::UiSettings settings;
    settings.headless = true;
    settings.screen = &screen;
    settings.defaultFont = std::string(TITANS_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf";
    world.engine().AddModule(std::make_unique<engine::UiModule>(settings));
    // Controllers are named without the assets folder and the extension: "anim/ButtonPulse" in the
    // scene is this file. Both prop controllers are written, though a run uses just one.
    world.WriteFile("assets/anim/ButtonPulse.json", kButtonPulse);
    world.WriteFile("assets/anim/PropBob.json", kPropBob);
    world.WriteFile("assets/anim/PropSway.json", kPropSway);
    world.Scene("Clips", Scene(propController));
    world.engine().Boot("Clips");
  }
};

void Run(benchmark::State& state, const char* propController) {
  // Building and booting the world stays outside the measured part. The 180 warm-up frames at 1/60
  // second make 3 seconds, longer than the 2-second Bob clip and enough for Sway to change states.
  Clips clips(propController);
  // A few seconds first: every renderer has its own material and every blend has run once.
  clips.world.Step(180, kFrame);
  // The measured body is a single engine frame, so the counter covers all that the engine does in
  // it, UI included, and not just the animators.
  const double allocations = bench::AllocationsPerIteration(state, [&] { clips.world.engine().Frame(kFrame); });
  state.counters["allocs/frame"] = allocations;
  // One on each button and one on each prop, 80 in all; the Label and Mesh children have none.
  // Keep this in step with Scene.
  state.counters["animators"] = 2 * kObjects;
}

// The buttons are the same in both benchmarks, so the difference between their results comes from
// the prop controller.
void BM_ClipsOnUiAndNodes(benchmark::State& state) { Run(state, "anim/PropBob"); }
BENCHMARK(BM_ClipsOnUiAndNodes);

// Left has no colour curve and Right has one, so these blends also cover a property that only one
// side animates.
void BM_ClipsWithBlends(benchmark::State& state) { Run(state, "anim/PropSway"); }
BENCHMARK(BM_ClipsWithBlends);

}  // namespace

BENCHMARK_MAIN();
