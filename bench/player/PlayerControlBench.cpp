// One frame of play: the player running where the follow camera looks, the camera
// following with its occlusion search, among 20 hookable pillars; and a tap whose
// ray crosses more than 20 objects, none of them hookable, so the throw collects
// its 20 hits and weighs them all. Time and heap allocations per frame (a steady
// frame must make none; the tap's ray cast writes into the player's own buffer).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerController.h"
#include "game/presentation/CameraController.h"
#include "tests/support/PlayWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPillars = 20;
constexpr int kPlates = 24;
// The camera's yaw turns this much a frame, so the player runs round in a circle
// among the pillars instead of off the floor.
constexpr float kYawPerFrame = 0.5f;

std::string Pillars() {
  std::string out;
  for (int i = 0; i < kPillars; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kPillars;
    out += R"({"name": "Pillar)" + std::to_string(i) + R"(", "layer": "Solid", "tag": "Hookable", "position": [)" +
           std::to_string(18 * std::cos(a)) + ", 5, " + std::to_string(18 * std::sin(a)) +
           R"(], "components": [{"type": "BoxCollider", "size": [2, 10, 2]}]},)";
  }
  return out;
}

const std::string kLevel = R"({"objects": [)" + Pillars() + R"(
  {"name": "Floor", "layer": "Solid", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [120, 1, 120]}]},
  {"name": "Player", "layer": "Player", "position": [0, 1.08, -11],
   "components": [
     {"type": "CharacterController", "height": 2, "radius": 0.5},
     {"type": "PlayerMovementController",
      "walkForce": {"speed": 6, "speedLimit": 6, "attack": 0.1, "sustain": 0.1},
      "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1},
      "HookSpeedByDistance": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}},
     {"type": "PlayerController", "cameraController": "Rig", "HookLine": "Player/Rope", "hookLineRoot": "Player",
      "inputActive": true}],
   "children": [{"name": "Rope", "active": false, "components": [{"type": "LineRenderer", "useWorldSpace": false}]}]},
  {"name": "Rig", "position": [0, 1.08, -11], "rotation": [0, 90, 0], "components": [
     {"type": "CameraController", "target": "Player", "smoothness": 0.15, "cam": "Rig/CameraInnerPivot/Camera",
      "finalRotation": [12, 90, 0], "CloseMarker": "Rig/CloseMarker", "cameraInnerPivot": "Rig/CameraInnerPivot"}],
   "children": [
     {"name": "CameraInnerPivot", "position": [0, 2.2, -8], "rotation": [6, 0, 0],
      "children": [{"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 60}]}]},
     {"name": "CloseMarker", "position": [0, 1.0, -1.5]}]}
]})";

struct Play {
  testing_support::PlayWorld play;
  testing_support::TestWorld& world = play.world;
  PlayerController* player = nullptr;
  CameraController* camera = nullptr;

  Play() {
    world.Scene("Level", kLevel);
    world.engine().Boot("Level");
    player = world.engine().FindFirstObjectOfType<PlayerController>();
    camera = world.engine().FindFirstObjectOfType<CameraController>();
  }

  void RunningFrame() {
    engine::Vec3 look = camera->finalRotation();
    look.y += kYawPerFrame;
    camera->finalRotation(look);
    world.engine().Frame(kFrame);
  }

  // Puts a row of plates, none hookable, across the ray through the screen centre;
  // returns how many colliders that ray then crosses.
  int PlatesOnTheTapRay() {
    const engine::ScreenRay ray = camera->cam()->ScreenPointToRay({540, 960, 0});
    for (int i = 0; i < kPlates; ++i) {
      engine::SceneObject& plate = world.engine().CreateObject("Plate" + std::to_string(i));
      plate.node().position(ray.origin + ray.direction * (12.0f + static_cast<float>(i)));
      plate.AddComponent<engine::BoxCollider>().size({3, 3, 0.1f});
    }
    std::array<engine::RaycastHit, 64> all{};
    return engine::Physics::RaycastAll(ray.origin, ray.direction, all);
  }

  // A press and a release at the screen centre: the input hands them over on two frames.
  void TapFrames() {
    play.PushPointer(engine::InputEventKind::PointerDown, {540, 960});
    play.PushPointer(engine::InputEventKind::PointerUp, {540, 960});
    world.engine().Frame(kFrame);
    world.engine().Frame(kFrame);
  }
};

void BM_RunningFrame(benchmark::State& state) {
  Play play;
  for (int i = 0; i < 600; ++i) play.RunningFrame();  // warm up: starts, buffers, the first laps
  state.counters["allocs_per_frame"] = bench::AllocationsPerIteration(state, [&] { play.RunningFrame(); });
  state.counters["player_x"] = play.player->position().x;
}

void BM_TapOnNothingHookable(benchmark::State& state) {
  Play play;
  play.player->run(false);
  for (int i = 0; i < 120; ++i) play.world.engine().Frame(kFrame);  // the camera settles
  const int onRay = play.PlatesOnTheTapRay();
  for (int i = 0; i < 10; ++i) play.TapFrames();
  state.counters["allocs_per_tap"] = bench::AllocationsPerIteration(state, [&] { play.TapFrames(); });
  state.counters["colliders_on_ray"] = onRay;
  state.counters["hooking"] = play.player->hooking() ? 1 : 0;
}

BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapOnNothingHookable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
