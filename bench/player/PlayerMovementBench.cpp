// The cost of the player's physics step: the movement controller adding up its
// forces and moving the capsule through a small level, walking and hook flying,
// and the heap allocations such a step makes (it must make none).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerMovementController.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr float kStep = 0.02f;

constexpr const char* kController = R"({
  "parameters": [
    {"name": "GetHit", "type": "Trigger"}, {"name": "Air", "type": "Trigger"}, {"name": "Hook", "type": "Trigger"},
    {"name": "Die", "type": "Trigger"}, {"name": "Attack", "type": "Trigger"}, {"name": "Landing", "type": "Trigger"},
    {"name": "Running", "type": "Bool"}, {"name": "AirDirection", "type": "Float"}
  ],
  "states": [{"name": "Run", "length": 0.6}, {"name": "Air", "length": 1}, {"name": "Hook", "length": 1},
             {"name": "Landing", "length": 0.2}],
  "transitions": [
    {"from": "Any", "to": "Air", "conditions": [{"parameter": "Air", "mode": "If"}]},
    {"from": "Any", "to": "Hook", "conditions": [{"parameter": "Hook", "mode": "If"}]},
    {"from": "Any", "to": "Landing", "conditions": [{"parameter": "Landing", "mode": "If"}]},
    {"from": "Landing", "to": "Run", "hasExitTime": true}
  ]
})";

// A floor with two facing walls 80 apart, a few crates, and the player.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Floor", "layer": "Solid", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "North", "layer": "Solid", "position": [0, 20, 41], "components": [{"type": "BoxCollider", "size": [80, 40, 2]}]},
  {"name": "South", "layer": "Solid", "position": [0, 20, -41], "components": [{"type": "BoxCollider", "size": [80, 40, 2]}]},
  {"name": "Crate1", "layer": "Default", "position": [20, 1, 20], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "Crate2", "layer": "Default", "position": [-20, 1, 20], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "Crate3", "layer": "Default", "position": [20, 1, -20], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "HookTarget"},
  {"name": "Player", "layer": "Player", "position": [0, 1.05, 0],
   "components": [
     {"type": "CharacterController", "height": 2, "radius": 0.5},
     {"type": "PlayerMovementController",
      "walkForce": {"speed": 5, "speedLimit": 5, "attack": 0.1, "sustain": 0.2},
      "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1},
      "HookTarget": "HookTarget",
      "HookSpeedByDistance": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}}],
   "children": [{"name": "Render", "components": [{"type": "Animator", "controller": "animators/Player"}]}]}
]})";

struct Level {
  testing_support::TestWorld world;
  PlayerMovementController* mover = nullptr;
  long hooksThrown = 0;

  Level() {
    engine::RegisterPhysicsComponents(world.registry());
    engine::RegisterAnimationComponents(world.registry());
    RegisterPlayerComponents(world.registry());
    world.WriteFile("assets/animators/Player.json", kController);
    engine::PhysicsWorld::AddTo(world.engine());
    world.Scene("Level", kLevel);
    world.engine().Boot("Level");
    mover = world.engine().FindFirstObjectOfType<PlayerMovementController>();
  }
  engine::Node& Wall(const char* name) { return world.engine().FindObject(name)->node(); }
};

// Walking round a small square on the floor, the walk force turning every second.
void WalkStep(Level& level, long step) {
  static const engine::Vec3 kDirections[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  level.mover->ActionWalk(kDirections[(step / 50) % 4]);
  level.world.engine().Frame(kStep);
}

// Flying back and forth between the two walls: each hook ends in a bounce off the
// wall, and the next one is thrown at the other wall.
void HookStep(Level& level, long /*step*/) {
  static bool north = true;
  if (!level.mover->hooking()) {
    north = !north;
    ++level.hooksThrown;
    level.mover->ActionHook({0, 10, north ? 39.9f : -39.9f}, {0, 0, north ? -1.0f : 1.0f},
                            &level.Wall(north ? "North" : "South"));
  }
  level.world.engine().Frame(kStep);
}

template <void (*StepFn)(Level&, long)>
void BM_PlayerStep(benchmark::State& state) {
  Level level;
  long step = 0;
  for (; step < 500; ++step) StepFn(level, step);  // warm up: starts, buffers, every branch once

  std::size_t allocations = 0;
  std::size_t steps = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    StepFn(level, step++);
    allocations += scope.count();
    ++steps;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
  if (level.hooksThrown > 0) {
    state.counters["steps_per_hook"] = static_cast<double>(step) / static_cast<double>(level.hooksThrown);
  }
}

void BM_WalkStep(benchmark::State& state) { BM_PlayerStep<WalkStep>(state); }
void BM_HookStep(benchmark::State& state) { BM_PlayerStep<HookStep>(state); }
BENCHMARK(BM_WalkStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HookStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
