// Navigation on a level-sized area: a 200x200 floor with 36 blocks on it. Measures
// building its navigation mesh, and one steady frame of 10 agents walking between
// far points (re-targeted as they arrive), with the heap allocations per frame of our
// code and of Detour (both must be 0 once warmed up).

#include <benchmark/benchmark.h>

#include <DetourAlloc.h>

#include <array>
#include <atomic>
#include <cstdlib>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::Vec3;

std::atomic<std::size_t> g_detourAllocations{0};
void* CountedAlloc(size_t size, dtAllocHint) {
  g_detourAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}

constexpr int kAgents = 10;

// Walks every agent to the far corner of its own square, round and round.
class Patrol : public engine::Component {
 public:
  std::array<engine::NavMeshAgent*, kAgents> agents{};
  std::array<int, kAgents> legs{};

  void Update() override {
    for (int i = 0; i < kAgents; ++i) {
      engine::NavMeshAgent& a = *agents[i];
      if (a.hasDestination() && a.remainingDistance() > 1.0f) continue;
      static constexpr float kCorners[4][2] = {{-80, -80}, {80, -80}, {80, 80}, {-80, 80}};
      const auto& c = kCorners[(i + legs[i]++) % 4];
      a.SetDestination(Vec3(c[0] + static_cast<float>(i), 0, c[1]));
    }
  }
};

void BuildLevel(engine::Engine& e) {
  auto& level = e.CreateObject("Level");
  auto box = [&](const Vec3& position, const Vec3& size) {
    auto& o = e.CreateObject("Block");
    o.node().SetParent(&level.node());
    o.node().position(position);
    o.AddComponent<engine::BoxCollider>().size(size);
  };
  box(Vec3(0, -0.5f, 0), Vec3(200, 1, 200));
  for (int x = 0; x < 6; ++x) {
    for (int z = 0; z < 6; ++z) {
      box(Vec3(-75.0f + 30.0f * static_cast<float>(x), 2, -75.0f + 30.0f * static_cast<float>(z)), Vec3(6, 4, 6));
    }
  }
  level.AddComponent<engine::NavMeshSurface>();
}

void BM_BuildLevelNavMesh(benchmark::State& state) {
  engine::Engine e;
  auto& navigation = engine::NavigationWorld::AddTo(e);
  BuildLevel(e);
  e.Frame(1.0f / 60.0f);
  auto* surface = e.FindObject("Level")->GetComponent<engine::NavMeshSurface>();
  // Agents of the given radius: the player's (0.5) and a Titan's (5).
  engine::NavMeshBuildSettings settings;
  settings.agentRadius = static_cast<float>(state.range(0)) / 10.0f;
  settings.agentHeight = settings.agentRadius * 4.0f;
  settings.cellSize = settings.agentRadius * 0.6f;
  surface->settings(settings);
  for (auto _ : state) benchmark::DoNotOptimize(surface->BuildNavMesh());
  state.counters["built"] = navigation.hasMesh() ? 1 : 0;
}
BENCHMARK(BM_BuildLevelNavMesh)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TenAgentsFrame(benchmark::State& state) {
  dtAllocSetCustom(CountedAlloc, std::free);
  {
    engine::Engine e;
    engine::NavigationWorld::AddTo(e);
    BuildLevel(e);
    auto& patrol = e.CreateObject("Patrol").AddComponent<Patrol>();
    for (int i = 0; i < kAgents; ++i) {
      auto& o = e.CreateObject("Agent");
      o.node().position(Vec3(-90.0f + 4.0f * static_cast<float>(i), 0, -90.0f));
      patrol.agents[static_cast<size_t>(i)] = &o.AddComponent<engine::NavMeshAgent>();
    }
    // Warm up: paths planned, corridors and the crowd's buffers at their sizes.
    for (int i = 0; i < 3000; ++i) e.Frame(1.0f / 60.0f);

    const bench::AllocationScope ours;
    const std::size_t detourBefore = g_detourAllocations.load();
    for (auto _ : state) e.Frame(1.0f / 60.0f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(ours.count()) / frames;
    state.counters["detourAllocs/frame"] = static_cast<double>(g_detourAllocations.load() - detourBefore) / frames;
    int onMesh = 0;
    for (auto* a : patrol.agents) onMesh += a->isOnNavMesh() ? 1 : 0;
    state.counters["agentsOnMesh"] = onMesh;
  }
  dtAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_TenAgentsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
