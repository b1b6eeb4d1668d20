// The cost of the follow camera's physics step: following a target that circles
// through a ring of 20 pillars, each step running the occlusion search's ten
// capsule overlaps, and the heap allocations such a step makes (it must make none).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameComponents.h"
#include "game/presentation/CameraController.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kPillars = 20;
constexpr float kRingRadius = 12.0f;

std::string LevelWithPillars() {
  std::string objects = R"({"name": "Target", "position": [0, 1, 0]},
  {"name": "Rig", "position": [0, 1, 0], "components": [
    {"type": "CameraController", "target": "Target", "smoothness": 0.2,
     "cam": "Rig/Pivot/Camera", "CloseMarker": "Rig/CloseMarker",
     "cameraShaker": "Rig/Pivot/Camera", "cameraInnerPivot": "Rig/Pivot"}],
   "children": [
    {"name": "Pivot", "position": [0, 2, -8], "children": [
      {"name": "Camera", "components": [{"type": "Camera", "main": true}, {"type": "Shaker"}]}]},
    {"name": "CloseMarker", "position": [0, 1, -1.5]}]})";
  for (int i = 0; i < kPillars; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kPillars;
    objects += R"(, {"name": "Pillar)" + std::to_string(i) + R"(", "layer": "Solid", "position": [)" +
               std::to_string(kRingRadius * std::cos(angle)) + ", 4, " + std::to_string(kRingRadius * std::sin(angle)) +
               R"(], "components": [{"type": "BoxCollider", "size": [1.5, 8, 1.5]}]})";
  }
  return R"({"objects": [)" + objects + "]}";
}

void BM_CameraStep(benchmark::State& state) {
  testing_support::TestWorld world;
  RegisterGameComponents(world.registry());
  engine::PhysicsWorld::AddTo(world.engine());
  world.Scene("Level", LevelWithPillars());
  world.engine().Boot("Level");
  engine::Node& target = world.engine().FindObject("Target")->node();
  CameraController& camera = *world.engine().FindFirstObjectOfType<CameraController>();

  // The target walks round just inside the ring, the rig looking along its path, so
  // pillars keep crossing the line from the camera to the target.
  long step = 0;
  auto frame = [&] {
    const float angle = 0.01f * static_cast<float>(step++);
    const float r = kRingRadius - 3.0f;
    target.position({r * std::cos(angle), 1, r * std::sin(angle)});
    camera.LookImmediately({-std::sin(angle), 0, std::cos(angle)});
    world.engine().Frame(kStep);
  };
  for (int i = 0; i < 500; ++i) frame();  // warm up: starts, buffers, every branch once
  state.counters["allocs_per_step"] = bench::AllocationsPerIteration(state, frame);
}
BENCHMARK(BM_CameraStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
