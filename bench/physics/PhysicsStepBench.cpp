// One physics step of a level-like scene: a character controller walking, 20 dynamic
// bodies tumbling in a pen, and the queries one frame of the game makes (a 20-hit
// ray cast, ten capsule overlaps, one capsule cast). Reports the heap allocations of
// our code and of Bullet per step; both must be 0 once warmed up.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "bench/physics/BulletAllocations.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::Vec3;

// The game's per-step physics work, in one component.
class FrameWork : public engine::Component {
 public:
  engine::CharacterController* controller = nullptr;
  std::array<engine::RaycastHit, 20> hits;
  std::array<engine::Ref<engine::Collider>, 20> overlaps;
  engine::RaycastHit ground;
  std::vector<engine::RigidBody*> bodies;
  int step = 0;
  int lastHits = 0;

  void FixedUpdate() override {
    ++step;
    const float t = static_cast<float>(step) * 0.02f;
    // Walk in a circle, with a little gravity and ground snap.
    controller->Move(Vec3(std::cos(t) * 0.1f, -0.05f, std::sin(t) * 0.1f));
    const Vec3 p = controller->node().position();
    engine::Physics::CapsuleCast(p + Vec3(0, -0.5f, 0), p + Vec3(0, 0.5f, 0), 0.5f, Vec3::down(), ground, 0.5f,
                                 engine::LayerMask::GetMask({"Solid", "Default"}));
    lastHits = engine::Physics::RaycastAll(Vec3(-1, 0.5f, 40), Vec3(1, 0, 0), hits);
    for (int i = 0; i < 10; ++i) {
      const Vec3 a(static_cast<float>(i) * 2.0f - 10.0f, 1, 0);
      engine::Physics::OverlapCapsule(a, a + Vec3(0, 0, 4), 1.0f, overlaps);
    }
    // Keep the bodies tumbling so the world never falls asleep.
    for (size_t i = 0; i < bodies.size(); ++i) {
      engine::RigidBody& b = *bodies[i];
      if (b.velocity().magnitude() < 2.0f) {
        const float a = static_cast<float>(i) * 1.7f + t;
        b.AddForce(Vec3(std::cos(a) * 6.0f, 4.0f, std::sin(a) * 6.0f), engine::ForceMode::VelocityChange);
      }
    }
  }
};

engine::SceneObject& StaticBox(engine::Engine& e, const Vec3& position, const Vec3& size, const char* layer) {
  auto& o = e.CreateObject("Box");
  o.layer(engine::Layers::NameToLayer(layer));
  o.node().position(position);
  o.AddComponent<engine::BoxCollider>().size(size);
  return o;
}

void BM_PhysicsStep(benchmark::State& state) {
  const bench::BulletAllocations bullet;
  {
    engine::Engine e;
    engine::PhysicsWorld::AddTo(e);
    StaticBox(e, Vec3(0, -0.5f, 0), Vec3(200, 1, 200), "Solid");
    // The pen of the tumbling bodies, away from the walking controller.
    StaticBox(e, Vec3(30, 1, -10), Vec3(20, 2, 0.5f), "Solid");
    StaticBox(e, Vec3(30, 1, 10), Vec3(20, 2, 0.5f), "Solid");
    StaticBox(e, Vec3(20, 1, 0), Vec3(0.5f, 2, 20), "Solid");
    StaticBox(e, Vec3(40, 1, 0), Vec3(0.5f, 2, 20), "Solid");
    // A row of 25 posts for the ray cast to collect 20 of.
    for (int i = 0; i < 25; ++i) StaticBox(e, Vec3(static_cast<float>(i) * 2.0f, 1, 40), Vec3(0.5f, 2, 0.5f), "Default");
    // Props the ten capsule overlaps touch.
    for (int i = 0; i < 10; ++i) StaticBox(e, Vec3(static_cast<float>(i) * 2.0f - 10.0f, 1, 2), Vec3(1, 2, 1), "Default");

    auto& driver = e.CreateObject("Driver");
    auto& work = driver.AddComponent<FrameWork>();
    auto& player = e.CreateObject("Player");
    player.layer(engine::Layers::NameToLayer("Player"));
    player.node().position(Vec3(0, 1.1f, -20));
    work.controller = &player.AddComponent<engine::CharacterController>();
    for (int i = 0; i < 20; ++i) {
      auto& o = e.CreateObject("Body");
      o.node().position(Vec3(25.0f + static_cast<float>(i % 5) * 2.5f, 1.0f + static_cast<float>(i / 5), -5.0f + static_cast<float>(i % 4) * 3.0f));
      if (i % 2) {
        o.AddComponent<engine::SphereCollider>().radius(0.4f);
      } else {
        o.AddComponent<engine::BoxCollider>().size(Vec3(0.7f, 0.7f, 0.7f));
      }
      work.bodies.push_back(&o.AddComponent<engine::RigidBody>());
    }

    // Warm up: pairs, manifolds and buffers reach their working sizes.
    for (int i = 0; i < 3000; ++i) e.Frame(0.02f);

    const bench::AllocationScope ours;
    const std::size_t bulletBefore = bullet.count();
    for (auto _ : state) e.Frame(0.02f);
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs/step"] = static_cast<double>(ours.count()) / steps;
    state.counters["bulletAllocs/step"] = static_cast<double>(bullet.count() - bulletBefore) / steps;
    state.counters["rayHits"] = work.lastHits;
  }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
