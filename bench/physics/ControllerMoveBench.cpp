// One CharacterController::Move on the level workload's ground and pillar row, in
// the places a character spends its time: walking on open ground, sliding along a
// pillar, a Titan-sized walker pressing into one, and a player in a crowd of other
// characters. Each iteration is one move of one physics step, back and forth so the
// capsule stays where it is measured.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/physics/PillarRow.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::Vec3;

enum class Place { OpenGround, AlongAPillar, TitanAtAPillar, InACrowd };

void BM_ControllerMove(benchmark::State& state) {
  const auto place = static_cast<Place>(state.range(0));
  engine::Engine e;
  engine::PhysicsWorld::AddTo(e);
  auto& level = e.CreateObject("Level");
  level.layer(engine::Layers::NameToLayer("Solid"));
  bench::AddGroundAndPillars(level);

  // The pillar at x = 5 spans x 3..7 and z 58..62.
  const float z = bench::kPillarRowZ;
  auto& mover = e.CreateObject("Mover");
  auto& controller = mover.AddComponent<engine::CharacterController>();
  Vec3 walk(0.16f, 0, 0);  // 8 units a second
  switch (place) {
    case Place::OpenGround:
      mover.node().position(Vec3(0, 1.08f, 0));
      break;
    case Place::AlongAPillar:
      mover.node().position(Vec3(5, 1.08f, z - 2.58f));
      walk = Vec3(0.16f, 0, 0.02f);
      break;
    case Place::TitanAtAPillar:
      controller.radius(3);
      controller.height(16);
      mover.node().position(Vec3(-0.1f, 8.08f, z));
      walk = Vec3(0.1f, 0, 0);
      break;
    case Place::InACrowd:
      mover.node().position(Vec3(0, 1.08f, 0));
      for (int i = 0; i < 8; ++i) {
        auto& other = e.CreateObject("Other");
        other.node().position(Vec3(-1.5f + 1.1f * static_cast<float>(i % 4), 1.08f, i < 4 ? -1.1f : 1.1f));
        other.AddComponent<engine::CharacterController>();
      }
      break;
  }
  e.Frame(0.02f);
  for (int i = 0; i < 10; ++i) controller.Move(Vec3(0, -0.05f, 0));  // settle on the ground

  long step = 0;
  state.counters["allocs/move"] = bench::AllocationsPerIteration(state, [&] {
    const Vec3 way = (step++ / 8) % 2 ? walk * -1.0f : walk;
    benchmark::DoNotOptimize(controller.Move(way + Vec3(0, -0.02f, 0)));
  });
  state.counters["grounded"] = controller.isGrounded();
}
BENCHMARK(BM_ControllerMove)->ArgName("place")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
