// Physics set-up of one object carrying many colliders: placing them in the world,
// one step, and taking them out again. The time per collider must stay flat as the
// count grows (set-up is linear), with and without a rigid body gathering them.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

void SetUpAndTearDown(benchmark::State& state, bool withBody) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::Engine e;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::AddTo(e);
    auto& o = e.CreateObject("Crowd");
    if (withBody) o.AddComponent<engine::RigidBody>().useGravity(false);
    for (int i = 0; i < count; ++i) {
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.center(engine::Vec3(static_cast<float>(i % 100) * 2.0f, 0, static_cast<float>(i / 100) * 2.0f));
    }
    physics.Flush();
    e.Frame(0.02f);
    benchmark::DoNotOptimize(physics.collisionObjectCount());
    e.Destroy(o);
    e.Frame(0.02f);
  }
  state.counters["colliders"] = count;
  state.counters["perCollider"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StandaloneCollidersSetUp(benchmark::State& state) { SetUpAndTearDown(state, false); }
void BM_BodyCollidersSetUp(benchmark::State& state) { SetUpAndTearDown(state, true); }

BENCHMARK(BM_StandaloneCollidersSetUp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyCollidersSetUp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
