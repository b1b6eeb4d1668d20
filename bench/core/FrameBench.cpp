// The cost of an idle steady frame of the engine with many active objects, and
// the heap allocations such a frame makes (it must make none); the same for raising
// an event.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"

namespace {

// A typical small behaviour: reads the clock, moves its node a little.
class Bobber : public engine::Component {
 public:
  void Update() override {
    phase_ += engine::Time::deltaTime();
    node().localPosition({0.0f, phase_ * 0.001f, 0.0f});
  }
  void FixedUpdate() override { ++steps_; }

 private:
  float phase_ = 0;
  int steps_ = 0;
};

class Idle : public engine::Component {};

void BM_IdleSteadyFrame(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  engine::Engine engine;
  for (int i = 0; i < objects; ++i) {
    engine::SceneObject& o = engine.CreateObject("Object");
    if (i % 2 == 0) {
      o.AddComponent<Bobber>();
    } else {
      o.AddComponent<Idle>();
    }
  }
  for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // warm up: starts run, buffers settle

  const double allocations = bench::AllocationsPerIteration(state, [&] { engine.Frame(1.0f / 60.0f); });
  state.counters["allocs_per_frame"] = allocations;
  state.counters["objects"] = objects;
}
BENCHMARK(BM_IdleSteadyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Raising an event with a few subscribers, one of them owned by a component: the
// raise keeps the subscriber list alive for its handlers and must still allocate nothing.
void BM_EventRaise(benchmark::State& state) {
  engine::Engine engine;
  engine::SceneObject& owner = engine.CreateObject("Owner");
  Idle& idle = owner.AddComponent<Idle>();
  engine::Event<int> event;
  int sum = 0;
  event.Subscribe([&sum](int v) { sum += v; });
  event.Subscribe(idle, [&sum](int v) { sum -= v / 2; });
  event.Subscribe([&sum](int v) { sum ^= v; });
  std::size_t allocations = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    event.Invoke(3);
    allocations += scope.count();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["allocs_per_raise"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EventRaise);

}  // namespace

BENCHMARK_MAIN();
