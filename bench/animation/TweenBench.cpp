// The cost of a frame of running tweens, and its heap allocations (none: a tween
// allocates when it starts, never while it runs). Props bob and turn back and
// forth, and UI groups fade, all in endless loops.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiComponents.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kObjects = 100;
constexpr float kFrame = 1.0f / 60.0f;

void BM_TweensOnNodesAndUi(benchmark::State& state) {
  testing_support::TestWorld world;
  engine::RegisterAnimationComponents(world.registry());
  engine::RegisterUiComponents(world.registry());
  world.Step();
  engine::SceneObject& host = world.engine().CreateObject("Tweens");
  engine::TweenRunner& tweens = host.AddComponent<engine::Tweener>().tweens();
  engine::PropertyPath alpha;
  alpha.ResolveProperty("CanvasGroup.alpha", world.registry());
  const float faded[] = {0.2f};
  const engine::TweenSettings yoyo{1.5f, engine::Ease::InOutSine, -1, engine::TweenLoop::Yoyo};
  for (int i = 0; i < kObjects; ++i) {
    engine::SceneObject& prop = world.engine().CreateObject("Prop" + std::to_string(i));
    tweens.MovePosition(prop.node(), {0, 2, static_cast<float>(i)}, yoyo);
    tweens.RotateLocal(prop.node(), engine::Quat::Euler(0, 120, 0), yoyo);
    engine::SceneObject& panel = world.engine().CreateObject("Panel" + std::to_string(i));
    panel.AddComponent<engine::CanvasGroup>();
    tweens.Property(panel.node(), alpha, faded, yoyo);
  }
  world.Step(60, kFrame);
  const double allocations = bench::AllocationsPerIteration(state, [&] { world.engine().Frame(kFrame); });
  state.counters["allocs/frame"] = allocations;
  state.counters["tweens"] = static_cast<double>(tweens.count());
}
BENCHMARK(BM_TweensOnNodesAndUi);

}  // namespace
