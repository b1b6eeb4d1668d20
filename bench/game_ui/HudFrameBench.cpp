// A steady frame of play with the heads-up display showing: the engine put
// together as a headless run puts it, the game's own content, the level started
// from the start screen's play, then frames while the player loses health, so
// the HUD's bars and trailing bars move and its counters change, and how many
// heap allocations such a frame makes (it must be none).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/game_ui/HeadlessLevel.h"
#include "bench/support/AllocationCounter.h"
#include "game/core/Game.h"
#include "game/player/PlayerController.h"
#include "game/ui/UILevel.h"
#include "game/ui/UIMainMenu.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_HudSteadyFrame(benchmark::State& state) {
  bench::HeadlessLevel level(2);
  engine::Engine& engine = level.engine;
  if (!UILevel::Instance || !engine.FindFirstObjectOfType<UIMainMenu>()) {
    state.SkipWithError("no start screen");
    return;
  }
  engine.FindFirstObjectOfType<UIMainMenu>()->ButtonPlay();
  for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
  if (Game::Instance().state() != Game::GameState::Play || UILevel::Instance->shownPanel() != "PanelInGame") {
    state.SkipWithError("the level did not start");
    return;
  }
  PlayerController& player = PlayerController::Instance();
  int frame = 0;
  const double allocations = bench::AllocationsPerIteration(state, [&] {
    // A blow every half second and a coin every few frames keep the HUD busy.
    if (frame % 30 == 0) player.Health(player.Health() > 10 ? player.Health() - 7 : 100);
    if (frame % 7 == 0) player.uiCoins(player.uiCoins() + 1);
    ++frame;
    engine.Frame(kFrame);
  });
  state.counters["allocs/frame"] = allocations;
}

BENCHMARK(BM_HudSteadyFrame);

}  // namespace

BENCHMARK_MAIN();
