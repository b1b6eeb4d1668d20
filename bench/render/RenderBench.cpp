// The cost of drawing a small placeholder level (ground, twenty blocks, a capsule
// walking in the physics steps, a rope, a steam effect, a camera and a sun): headless,
// where only the particles simulate, and in a real window (software GL under Xvfb is
// fine) at a phone's 720x1280, with the sun's shadow map and without it. Reports the
// frame time, draw calls and heap allocations per steady frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/render/BenchWindow.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ScreenCapture.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<Material> Colored(Color c) {
  auto m = std::make_shared<Material>();
  m->color(c);
  return m;
}

// Walks the player round a circle in the physics steps, drawn between them as the
// game's own movement is.
class CircleWalk : public Component {
 public:
  void OnEnable() override { drawn_.Set(&node(), true); }
  void OnDisable() override { drawn_.Set(nullptr, false); }
  void FixedUpdate() override {
    const float t = Time::fixedTime();
    node().position({std::cos(t) * 3, 1, std::sin(t) * 3 - 8});
  }

 private:
  InterpolatedNode drawn_;
};

void BuildLevel(Engine& e) {
  SceneObject& cam = e.CreateObject("Camera");
  cam.node().position({0, 8, -18});
  cam.node().rotation(Quat::Euler(20, 0, 0));
  cam.AddComponent<Camera>().isMain(true);
  SceneObject& sun = e.CreateObject("Sun");
  sun.node().rotation(Quat::Euler(50, -30, 0));
  sun.AddComponent<Light>();

  SceneObject& ground = e.CreateObject("Ground");
  ground.node().localScale({4, 1, 4});
  auto& gr = ground.AddComponent<MeshRenderer>();
  gr.mesh(Mesh::Primitive("plane"));
  gr.sharedMaterial(Colored({0.3f, 0.6f, 0.3f}));

  auto blockMaterial = Colored({0.7f, 0.6f, 0.5f});
  for (int i = 0; i < 20; ++i) {
    SceneObject& b = e.CreateObject("Block");
    b.node().position({static_cast<float>(i % 5) * 4 - 8, 1, static_cast<float>(i / 5) * 4 - 4});
    b.node().localScale({2, 2 + static_cast<float>(i % 3), 2});
    auto& r = b.AddComponent<MeshRenderer>();
    r.mesh(Mesh::Primitive("cube"));
    r.sharedMaterial(blockMaterial);
  }
  SceneObject& player = e.CreateObject("Player");
  player.node().position({0, 1, -8});
  auto& pr = player.AddComponent<MeshRenderer>();
  pr.mesh(Mesh::Primitive("capsule"));
  pr.sharedMaterial(Colored({0.9f, 0.2f, 0.2f}));
  player.AddComponent<CircleWalk>();

  auto& rope = e.CreateObject("Rope").AddComponent<LineRenderer>();
  rope.SetPositions({{0, 1.5f, -8}, {2, 4, -2}, {4, 6, 4}});
  auto& steam = e.CreateObject("Steam").AddComponent<ParticleSystem>();
  steam.emissionRate(40);
  steam.startLifetime(1);
  steam.startSize(0.5f);
}

void HeadlessFrame(benchmark::State& state) {
  Log::ConsoleEnabled(false);
  Engine e;
  e.AddModule(std::make_unique<InputModule>());
  e.AddModule(std::make_unique<RenderModule>());
  e.AddModule(std::make_unique<MotionInterpolation>());
  BuildLevel(e);
  for (int i = 0; i < 120; ++i) e.Frame(kFrame);  // particles reach their steady count
  std::size_t allocations = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    e.Frame(kFrame);
    allocations += scope.count();
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(HeadlessFrame)->Iterations(1000000);

void WindowedFrame(benchmark::State& state) {
  Log::ConsoleEnabled(false);
  const auto w = bench::WindowedEngine::Open(state);
  if (!w) return;
  Engine& e = w->e;
  RenderModule& render = w->render;
  e.AddModule(std::make_unique<MotionInterpolation>());
  BuildLevel(e);
  render.settings().shadows = state.range(0) != 0;
  for (int i = 0; i < 120; ++i) w->Frame(kFrame);
  if (const char* shot = std::getenv("TITANS_BENCH_SCREENSHOT")) {
    ScreenCapture::CaptureScreenshot(shot, 1);
    e.Frame(kFrame);
    render.Present();
  }
  state.counters["allocs/frame"] = bench::AllocationsPerIteration(state, [&] { w->Frame(kFrame); });
  state.counters["drawCalls"] = render.lastFrame().drawCalls;
  state.counters["triangles"] = static_cast<double>(render.lastFrame().triangles);
}
// A fixed count, so that repetitions agree on it whatever the machine's load.
BENCHMARK(WindowedFrame)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
