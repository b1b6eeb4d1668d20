// The physics of a level, without its content: one player capsule walking in a
// circle with gravity, N walkers (capsules of radius 3 and height 16) going for the
// player, 20 spheres falling and dropped again once they land, on a 400 x 400
// ground with 20 pillars of 4 x 30 x 4 in a row; each frame one ray through the
// pillars collecting up to 20 hits, each physics step ten capsule overlaps; frames
// of 1/60 s over physics steps of 1/50 s.
//
// The walkers move in one of two ways: as character controllers, sweeping their
// capsule at every step, or as the Titans walk, on navigation agents that keep to
// the mesh with their capsule following them. Reports the time and the heap
// allocations per frame (our code's and Bullet's; both must be 0).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "bench/physics/BulletAllocations.h"
#include "bench/physics/PillarRow.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSpheres = 20;
constexpr float kWalkerRadius = 3.0f;
constexpr float kWalkerHeight = 16.0f;
constexpr float kWalkerSpeed = 5.0f;
constexpr float kGravity = -9.81f;
using bench::kPillarRowZ;

enum class Walkers { Controllers, Agents };

// The player's walk, the walkers' chase, the falling spheres and the queries, in
// one component.
class Workload : public engine::Component {
 public:
  engine::CharacterController* player = nullptr;
  std::vector<engine::CharacterController*> controllers;
  std::vector<engine::NavMeshAgent*> agents;
  std::vector<engine::RigidBody*> spheres;
  std::vector<engine::Node*> walkers;
  std::array<engine::RaycastHit, 20> hits;
  std::array<engine::Ref<engine::Collider>, 16> overlaps;
  float playerFall = 0;
  int steps = 0;
  int lastHits = 0;
  int lastOverlaps = 0;

  void FixedUpdate() override {
    const float dt = engine::Time::fixedDeltaTime();
    ++steps;
    // The player runs round a circle of 40 units at 8 units a second.
    const float t = static_cast<float>(steps) * dt;
    const Vec3 run(-std::sin(t * 0.2f) * 8.0f, 0, std::cos(t * 0.2f) * 8.0f);
    playerFall = player->isGrounded() ? -1.0f : playerFall + kGravity * dt;
    player->Move((run + Vec3(0, playerFall, 0)) * dt);

    const Vec3 target = player->node().position();
    for (engine::CharacterController* walker : controllers) {
      const Vec3 toPlayer = (target - walker->node().position()).horizontal();
      const Vec3 step = toPlayer.magnitude() > kWalkerRadius * 2 ? toPlayer.normalized() * kWalkerSpeed : Vec3{};
      walker->Move((step + Vec3(0, -2.0f, 0)) * dt);
    }
    // Agents are told where the player is a few times a second, as a Titan is.
    if (steps % 10 == 0) {
      for (engine::NavMeshAgent* agent : agents) agent->SetDestination(target);
    }

    // A sphere that has landed is dropped again from high up.
    for (size_t i = 0; i < spheres.size(); ++i) {
      engine::RigidBody& s = *spheres[i];
      if (s.node().position().y < 1.0f && s.velocity().magnitude() < 1.0f) {
        s.node().position(Vec3(-20.0f + 2.0f * static_cast<float>(i), 25.0f + static_cast<float>(i % 5), -30));
        s.velocity(Vec3{});
      }
    }

    lastOverlaps = 0;
    for (int i = 0; i < 10; ++i) {
      const Vec3 a(-95.0f + 10.0f * static_cast<float>(i * 2), 2, kPillarRowZ - 3);
      lastOverlaps += engine::Physics::OverlapCapsule(a, a + Vec3(0, 0, 6), 1.0f, overlaps);
    }
  }

  void Update() override {
    lastHits = engine::Physics::RaycastAll(Vec3(-200, 10, kPillarRowZ), Vec3(1, 0, 0), hits, 400.0f);
  }
};

void BuildLevel(engine::Engine& e) {
  auto& level = e.CreateObject("Level");
  level.layer(engine::Layers::NameToLayer("Solid"));
  bench::AddGroundAndPillars(level);
  engine::NavMeshBuildSettings settings;
  settings.agentRadius = kWalkerRadius;
  settings.agentHeight = kWalkerHeight;
  settings.cellSize = 2;
  level.AddComponent<engine::NavMeshSurface>().settings(settings);
}

void LevelWorkload(benchmark::State& state) {
  const int walkers = static_cast<int>(state.range(0));
  const auto mode = static_cast<Walkers>(state.range(1));
  const bench::BulletAllocations bullet;
  {
    engine::Engine e;
    engine::PhysicsWorld::AddTo(e);
    engine::NavigationWorld::AddTo(e);
    BuildLevel(e);

    auto& work = e.CreateObject("Workload").AddComponent<Workload>();
    auto& player = e.CreateObject("Player");
    player.layer(engine::Layers::NameToLayer("Player"));
    player.node().position(Vec3(40, 1.1f, 0));
    work.player = &player.AddComponent<engine::CharacterController>();

    for (int i = 0; i < walkers; ++i) {
      // A ring round the middle, far enough apart for the widest crowd.
      const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(walkers);
      const float r = 120.0f + 30.0f * static_cast<float>(i % 3);
      auto& walker = e.CreateObject("Walker");
      work.walkers.push_back(&walker.node());
      walker.node().position(Vec3(std::cos(a) * r, 0.1f, std::sin(a) * r));
      if (mode == Walkers::Controllers) {
        walker.node().position(walker.node().position() + Vec3(0, kWalkerHeight * 0.5f, 0));
        auto& controller = walker.AddComponent<engine::CharacterController>();
        controller.radius(kWalkerRadius);
        controller.height(kWalkerHeight);
        work.controllers.push_back(&controller);
      } else {
        auto& agent = walker.AddComponent<engine::NavMeshAgent>();
        agent.radius(kWalkerRadius);
        agent.height(kWalkerHeight);
        agent.speed(kWalkerSpeed);
        agent.stoppingDistance(kWalkerRadius * 2);
        work.agents.push_back(&agent);
        auto& capsule = walker.AddComponent<engine::CapsuleCollider>();
        capsule.radius(kWalkerRadius);
        capsule.height(kWalkerHeight);
        capsule.center(Vec3(0, kWalkerHeight * 0.5f, 0));
      }
    }
    for (int i = 0; i < kSpheres; ++i) {
      auto& sphere = e.CreateObject("Sphere");
      sphere.node().position(Vec3(-20.0f + 2.0f * static_cast<float>(i), 2.0f + 1.5f * static_cast<float>(i), -30));
      sphere.AddComponent<engine::SphereCollider>().radius(0.5f);
      work.spheres.push_back(&sphere.AddComponent<engine::RigidBody>());
    }

    // Warm up: the walkers reach the player, every buffer its working size.
    for (int i = 0; i < 3600; ++i) e.Frame(kFrame);

    const std::size_t bulletBefore = bullet.count();
    state.counters["allocs/frame"] = bench::AllocationsPerIteration(state, [&] { e.Frame(kFrame); });
    state.counters["bulletAllocs/frame"] =
        static_cast<double>(bullet.count() - bulletBefore) / static_cast<double>(state.iterations());
    state.counters["rayHits"] = work.lastHits;
    state.counters["overlaps"] = work.lastOverlaps;
    double nearPlayer = 0;
    for (const engine::Node* w : work.walkers) {
      nearPlayer += Vec3::Distance(w->position().horizontal(), player.node().position().horizontal()) < 40.0f;
    }
    state.counters["nearPlayer"] = nearPlayer;
  }
}
BENCHMARK(LevelWorkload)
    ->ArgNames({"walkers", "agents"})
    ->ArgsProduct({{10, 50}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
