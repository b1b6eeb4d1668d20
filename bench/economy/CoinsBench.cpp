// A dead Titan's burst of 50 coins, made from the game's coin template and model,
// all in flight at once as rigid bodies pulled toward the player far away: each
// spins and takes its pull every physics step. Time and heap allocations of one
// frame (of our code and of Bullet): a steady frame must make none. A first burst
// has flown to the player before: Bullet's pair cache grows to the coins' pairs
// once a level, as the first coins meet the floor and one another.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/physics/BulletAllocations.h"
#include "bench/support/AllocationCounter.h"
#include "game/economy/Coin.h"
#include "game/economy/CoinLauncher.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

constexpr int kCoins = 50;

void BM_FiftyCoinsFlyingToThePlayer(benchmark::State& state) {
  const bench::BulletAllocations bullet;
  economy_test::EconomyFixture level;
  // Far enough that no coin arrives while the frames are measured.
  const std::string amount = std::to_string(kCoins);
  level.Boot(R"({"name": "Near", "position": [0, 1, 40], "components": [
    {"type": "CoinLauncher", "CoinTemplate": "Coin", "coinAmount": )" + amount + R"(}]},
    {"name": "Far", "position": [0, 1, 400], "components": [
    {"type": "CoinLauncher", "CoinTemplate": "Coin", "coinAmount": )" + amount + "}]},");
  level.Find("Near")->GetComponent<CoinLauncher>()->Launch();
  level.world.RunFor(8, economy_test::EconomyFixture::kDt);
  level.Find("Far")->GetComponent<CoinLauncher>()->Launch();
  level.world.RunFor(2.2f, economy_test::EconomyFixture::kDt);  // every coin made and flying
  const std::size_t bulletBefore = bullet.count();
  state.counters["allocs_per_frame"] = bench::AllocationsPerIteration(state, [&] { level.Step(); });
  state.counters["bullet_allocs_per_frame"] =
      static_cast<double>(bullet.count() - bulletBefore) / static_cast<double>(state.iterations());
  state.counters["coins_flying"] = level.Live("Coin");
  state.counters["coins_shown"] = level.player->uiCoins() / Coin::value;
}

// 200 frames of 20 ms, one physics step each.
BENCHMARK(BM_FiftyCoinsFlyingToThePlayer)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
