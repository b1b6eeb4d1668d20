// A frame of the victory panel counting the balance up while at least 30 coins
// fly to it: the engine put together as a headless run puts it, the game's own
// content, a level won with coins, then rounds of eight coin bursts at once.
// Only the steady frames are timed and counted: every coin of the round made,
// every burst's count-up under way (each starts when its first coin lands, a
// second at the latest), and 30 or more coins still in flight. The frames that
// make the coins (each burst instantiates its copies) or start a count-up are
// not, and the spent copies are removed between rounds so the panel does not grow.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/game_ui/HeadlessLevel.h"
#include "bench/support/AllocationCounter.h"
#include "game/core/Game.h"
#include "game/core/User.h"
#include "game/player/PlayerController.h"
#include "game/titans/Titan.h"
#include "game/ui/UILevel.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPanelVictory.h"
#include "game/ui/UITravelCoin.h"

namespace {

constexpr float kFrame = bench::HeadlessLevel::kFrame;
constexpr int kCoins = 30;
constexpr int kLevelCoins = 30;
constexpr int kBursts = 8;
constexpr int kRoundFrames = 120;
// A burst's first coin lands, and its count-up starts, this long after the burst at the latest.
constexpr int kCountUpStarted = static_cast<int>(UIPanelLevelEnd::kLongestFlight / kFrame) + 2;

// The panel's coins in flight; the spent ones go when `sweep` is set.
int Flying(engine::Engine& engine, engine::Node& layer, bool sweep) {
  int flying = 0;
  for (engine::Node* child : layer.children()) {
    engine::SceneObject& o = child->sceneObject();
    const UITravelCoin* coin = o.GetComponent<UITravelCoin>();
    if (!coin || o.destroyed()) continue;
    if (o.activeSelf() && coin->flying()) {
      ++flying;
    } else if (sweep && !o.activeSelf()) {
      engine.Destroy(o);
    }
  }
  return flying;
}

void BM_VictoryCountUpFrame(benchmark::State& state) {
  bench::HeadlessLevel level(2);
  engine::Engine& engine = level.engine;
  Game::Instance().StartLevel();
  for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
  // A won level has no Titan left standing: theirs are taken off, so the frame is the panel's.
  std::vector<Titan*> titans;
  engine.FindObjectsOfType(titans);
  for (Titan* titan : titans) titan->sceneObject().SetActive(false);
  PlayerController::Instance().realCoins(kLevelCoins);
  Game::Instance().LevelCompleted();
  // The panel comes up two seconds later, and its own burst flies 1.5 s after that.
  for (int i = 0; i < 330; ++i) engine.Frame(kFrame);
  UIPanelVictory* panel = engine.FindFirstObjectOfType<UIPanelVictory>();
  if (!panel || UILevel::Instance->shownPanel() != "PanelVictory") {
    state.SkipWithError("no victory panel");
    return;
  }
  engine::Node& layer = panel->node();

  std::vector<engine::RoutineHandle> bursts;
  int roundFrames = 0;  // frames since the round's bursts began
  const auto steady = [&] {
    if (bursts.empty() || roundFrames < kCountUpStarted) return false;
    for (const engine::RoutineHandle& b : bursts) {
      if (b.running()) return false;
    }
    return Flying(engine, layer, false) >= kCoins;
  };
  double allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (!steady()) {
      if (bursts.empty() || roundFrames >= kRoundFrames) {
        Flying(engine, layer, true);
        bursts.clear();
        for (int burst = 0; burst < kBursts; ++burst) {
          bursts.push_back(panel->StartRoutine(panel->AddRewardToCoins(User::user().currency, kLevelCoins)));
        }
        roundFrames = 0;
      }
      engine.Frame(kFrame);
      ++roundFrames;
    }
    state.ResumeTiming();
    bench::AllocationScope scope;
    engine.Frame(kFrame);
    ++roundFrames;
    allocations += static_cast<double>(scope.count());
    ++frames;
  }
  state.counters["allocs/frame"] = frames ? allocations / static_cast<double>(frames) : 0.0;
}

// Each timed frame takes a round of untimed ones to set up: a fixed count keeps the run short.
BENCHMARK(BM_VictoryCountUpFrame)->Iterations(300);

}  // namespace
