// One frame of ten Titans, built from the committed template and model, on a
// level-sized navigation mesh: their agents walk between far points, their state
// machines walk, strike and idle in turn (with blends), their ragdoll bodies follow
// the animated bones, and the render list is built with their skinned bodies in
// view. Reports the time per frame and the heap allocations of one steady frame
// (of our code and of Bullet): both counts must be 0.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>

#include "bench/physics/BulletAllocations.h"
#include "bench/support/AllocationCounter.h"
#include "engine/animation/Animator.h"
#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderListBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/GameComponents.h"

namespace {

using engine::Vec3;

constexpr int kTitans = 10;
constexpr float kFrame = 1.0f / 60.0f;

// Each Titan walks to a far corner, strikes there, stands a while, and walks on:
// the triggers the Titan's states send, on their clock.
class Director : public engine::Component {
 public:
  enum class Phase { Walking, Striking, Resting };
  struct Walker {
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    int leg = 0;
    Phase phase = Phase::Resting;
    float until = 0;
  };
  std::array<Walker, kTitans> titans{};

  void Update() override {
    const float now = static_cast<float>(engine::Engine::Current().clock().gameTime);
    for (int i = 0; i < kTitans; ++i) {
      Walker& w = titans[static_cast<size_t>(i)];
      switch (w.phase) {
        case Phase::Walking:
          if (w.agent->remainingDistance() > 3.0f) break;
          w.agent->isStopped(true);
          w.animator->SetTrigger("Attack");
          w.phase = Phase::Striking;
          w.until = now + 1.5f;
          break;
        case Phase::Striking:
          if (now < w.until) break;
          w.animator->SetTrigger("Idle");
          w.phase = Phase::Resting;
          w.until = now + 1.5f;
          break;
        case Phase::Resting: {
          if (now < w.until) break;
          static constexpr float kCorners[4][2] = {{-70, -70}, {70, -70}, {70, 70}, {-70, 70}};
          const auto& c = kCorners[(i + w.leg++) % 4];
          w.agent->SetDestination(Vec3(c[0] + static_cast<float>(i) * 3.0f, 0, c[1]));
          w.agent->isStopped(false);
          w.animator->SetTrigger("Walk");
          w.phase = Phase::Walking;
          break;
        }
      }
    }
  }
};

// A 200 x 200 ground with sixteen blocks on it, all colliders of the level's object.
void BuildLevel(engine::Engine& e) {
  auto& level = e.CreateObject("Level");
  level.layer(engine::Layers::NameToLayer("Solid"));
  auto& ground = level.AddComponent<engine::BoxCollider>();
  ground.size(Vec3(200, 1, 200));
  ground.center(Vec3(0, -0.5f, 0));
  for (int i = 0; i < 16; ++i) {
    auto& block = level.AddComponent<engine::BoxCollider>();
    block.size(Vec3(8, 10, 8));
    block.center(Vec3(-60.0f + 40.0f * static_cast<float>(i % 4), 5, -60.0f + 40.0f * static_cast<float>(i / 4)));
  }
  auto& surface = level.AddComponent<engine::NavMeshSurface>();
  engine::NavMeshBuildSettings settings;
  settings.agentRadius = 4;
  settings.agentHeight = 18;
  settings.cellSize = 2;
  surface.settings(settings);

  auto& camera = e.CreateObject("Camera");
  camera.node().position(Vec3(0, 120, -150));
  camera.node().rotation(engine::Quat::Euler(Vec3(38, 0, 0)));
  camera.AddComponent<engine::Camera>().isMain(true);
  auto& sun = e.CreateObject("Sun");
  sun.node().rotation(engine::Quat::Euler(Vec3(50, -30, 0)));
  sun.AddComponent<engine::Light>();
}

void BM_TenTitansFrame(benchmark::State& state) {
  engine::Log::ConsoleEnabled(false);
  const bench::BulletAllocations bullet;
  {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    engine::Engine e;
    auto library =
        std::make_unique<engine::ContentLibrary>(std::filesystem::path(TITANS_SOURCE_DIR) / "content", registry);
    engine::AddModelImporters(*library);
    library->LoadLayers(e.layers());
    engine::ContentLibrary& content = *library;
    e.factory(std::move(library));
    engine::PhysicsWorld::AddTo(e).LoadSettings(content);
    engine::NavigationWorld::AddTo(e);
    auto& motion = e.AddModule(std::make_unique<engine::MotionInterpolation>());
    BuildLevel(e);

    auto& director = e.CreateObject("Director").AddComponent<Director>();
    for (int i = 0; i < kTitans; ++i) {
      // Two rows on open ground, clear of the blocks and their agent-sized margins.
      const Vec3 at(-50.0f + 25.0f * static_cast<float>(i % 5), 0, i < 5 ? -40.0f : 0.0f);
      engine::SceneObject& titan = e.Instantiate("Titan", at);
      director.titans[static_cast<size_t>(i)] = {titan.GetComponent<engine::NavMeshAgent>(),
                                                 titan.GetComponent<engine::Animator>()};
    }

    engine::RenderListBuilder builder;
    engine::RenderList list;
    const engine::RenderSettings settings;
    auto frame = [&] {
      e.Frame(kFrame);
      builder.Build(list, 720.0f / 1280.0f, settings, &e.liveComponents(), &motion);
    };
    // Warm up: paths planned, every state entered, buffers at their working sizes.
    for (int i = 0; i < 3600; ++i) frame();

    const std::size_t bulletBefore = bullet.count();
    state.counters["allocs/frame"] = bench::AllocationsPerIteration(state, frame);
    state.counters["bulletAllocs/frame"] =
        static_cast<double>(bullet.count() - bulletBefore) / static_cast<double>(state.iterations());
    int walking = 0;
    for (const Director::Walker& w : director.titans) {
      walking += w.phase == Director::Phase::Walking && w.agent->velocity().magnitude() > 1.0f;
    }
    state.counters["walking"] = walking;
    state.counters["draws"] = static_cast<double>(list.draws.size());
    state.counters["skinned"] = static_cast<double>(e.liveComponents().items<engine::SkinnedMeshRenderer>().size());
  }
}
BENCHMARK(BM_TenTitansFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
