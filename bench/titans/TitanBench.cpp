// Ten Titans walking the navigation mesh toward a far tower, each sensing the
// player and asking its walk whether it has ended at its own decision ticks, and
// turning or stepping every physics step. Time and heap allocations per frame (a
// steady frame of walking must make none).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "tests/game/titans/TitanFixture.h"

namespace {

constexpr int kTitans = 10;

// Walks to the tower at once and for longer than the benchmark runs; never chases.
const std::string kWalker = titan_test::Behaviour(
    R"("chasePlayer": false, "chanceMoveTowardTower": 100, "walkTime": [1000, 1000], "tickTime": [0.2, 0.4])");

void BM_TenTitansWalking(benchmark::State& state) {
  titan_test::TitanFixture level;
  std::vector<titan_test::TitanPlace> titans;
  for (int i = 0; i < kTitans; ++i) {
    titans.push_back({"Titan" + std::to_string(i), {-72.0f + 16.0f * static_cast<float>(i), 0, -90}, 0});
  }
  level.Boot(titans, kWalker, {0, 1.08f, -95}, {0, 0, 90});
  level.RunFor(4);  // starts, first decisions, the agents' paths
  state.counters["allocs_per_frame"] = bench::AllocationsPerIteration(state, [&] { level.Step(); });
  int walking = 0;
  for (const auto& t : titans) walking += level.titan(t.name).stateName() == "Walk" ? 1 : 0;
  state.counters["walking"] = walking;
  state.counters["titan0_z"] = level.titan("Titan0").position().z;
}

// 1000 frames of 20 ms: the walkers are still on their way when it ends.
BENCHMARK(BM_TenTitansWalking)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
