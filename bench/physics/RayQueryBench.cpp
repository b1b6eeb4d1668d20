// One ray cast through a row of 20 pillars on a 400 x 400 ground, collecting its 20
// hits, with more and more static boxes standing off its path: the cost of a ray
// should follow what lies along it, not how much static geometry the level holds.

#include <benchmark/benchmark.h>

#include <array>

#include "bench/physics/PillarRow.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::Vec3;

void BM_RayAmongStatics(benchmark::State& state) {
  const int others = static_cast<int>(state.range(0));
  engine::Engine e;
  engine::PhysicsWorld::AddTo(e);
  auto& level = e.CreateObject("Level");
  bench::AddGroundAndPillars(level);
  // Rocks strewn over the rest of the ground, none within 20 units of the ray.
  for (int i = 0; i < others; ++i) {
    auto& rock = level.AddComponent<engine::BoxCollider>();
    rock.size(Vec3(2, 2, 2));
    const float x = -190.0f + static_cast<float>((i * 37) % 380);
    const float z = -190.0f + static_cast<float>((i * 53) % 220);
    rock.center(Vec3(x, 1, z));
  }
  e.Frame(0.02f);
  std::array<engine::RaycastHit, 20> hits;
  int count = 0;
  for (auto _ : state) {
    count = engine::Physics::RaycastAll(Vec3(-200, 10, bench::kPillarRowZ), Vec3(1, 0, 0), hits, 400.0f);
    benchmark::DoNotOptimize(count);
  }
  state.counters["hits"] = count;
}
BENCHMARK(BM_RayAmongStatics)->ArgName("statics")->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
