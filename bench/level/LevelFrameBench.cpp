// A steady frame of the busiest level, headless: "LevelScene" with its interface,
// the third layout with seven more Titans (ten in all, on their agents, walking,
// turning and standing as their own behaviour has them, with their state machines,
// ragdoll bodies and skinned bodies), the player running and throwing the hook at
// the props in view every second and a half, the follow camera with its occlusion
// search, the HUD, and a dead Titan's coins flying to the player; the 3D render list
// is built each frame as a window would build it (the HUD's layout is walked only
// with a window: see bench/render). Reports the time and the heap allocations per
// frame, of our code and of Bullet, and the share of frames that allocate at all:
// a steady frame must make none.
//
// The coins come in bursts, launched in a measured frame as a Titan's death
// launches them; coins and their pick-up effects come from their templates' pools,
// as the Titans' ground hits and the tower's falling parts do. The long run plays
// two minutes: the Titans reach the tower and fight there, and the tower is rebuilt
// between frames (as a revive would) before it falls, so that the level goes on.
// TITANS_TRACE_ALLOCATIONS=1 writes the call stack of each allocation in a measured
// frame to stderr.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "bench/level/LevelRun.h"
#include "bench/physics/BulletAllocations.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/input/InputEvent.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderListBuilder.h"
#include "engine/render/RenderSettings.h"
#include "game/GameComponents.h"
#include "game/core/User.h"
#include "game/economy/Coin.h"
#include "game/economy/CoinLauncher.h"
#include "game/player/PlayerController.h"
#include "game/presentation/CameraController.h"
#include "game/titans/ProtectObjective.h"
#include "game/titans/Titan.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTapEvery = 90;     // frames
constexpr int kCoinsEvery = 120;  // frames
// The layout's own three Titans stand near z = 70; these join them, on open ground
// between them and the far edge.
constexpr std::array<Vec3, 7> kMoreTitans = {Vec3(-45, 0, 82), Vec3(12, 0, 84),  Vec3(45, 0, 82), Vec3(-50, 0, 62),
                                             Vec3(50, 0, 64),  Vec3(-12, 0, 60), Vec3(14, 0, 62)};

class BusiestLevel {
 public:
  // The extra Titans join before play begins, so that they start with the others.
  explicit BusiestLevel(const engine::ComponentRegistry& registry) {
    ready_ = run_.Load(registry, 3, [](engine::Engine& e) {
      for (const Vec3& at : kMoreTitans) e.Instantiate("Titan", at);
    });
  }
  bool ready() const { return ready_; }

  void SetUp() {
    engine::Engine& e = run_.engine;
    player_ = e.FindFirstObjectOfType<PlayerController>();
    camera_ = e.FindFirstObjectOfType<CameraController>();
    // Nothing may end the level while it is measured.
    player_->invulnerable(true);
    std::vector<engine::Collider*> colliders;
    e.FindObjectsOfType(colliders);
    for (engine::Collider* c : colliders) {
      if (c->sceneObject().tag() == PlayerController::kHookableTag) hookables_.push_back(&c->node());
    }
    e.FindObjectsOfType(titans_);
    motion_ = e.GetModule<engine::MotionInterpolation>();
  }

  void Frame() {
    ++frame_;
    if (frame_ % kTapEvery == 0) Tap(engine::InputEventKind::PointerDown);
    if (frame_ % kTapEvery == 1) Tap(engine::InputEventKind::PointerUp);
    run_.engine.Frame(kFrame);
    if (motion_) motion_->Prepare(run_.engine.clock());
    builder_.Build(list_, static_cast<float>(bench::LevelRun::kWidth) / bench::LevelRun::kHeight, settings_,
                   &run_.engine.liveComponents(), motion_);
  }

  // A burst of coins out of one Titan (made over the frames that follow).
  void LaunchCoins() {
    titans_[static_cast<size_t>(bursts_++) % titans_.size()]->GetComponent<CoinLauncher>()->Launch();
  }

  // True when the tower has lost half its parts: several Titans may strike it in the
  // same frame, so it is rebuilt well before its last blow.
  bool TowerFalling() const {
    const ProtectObjective* tower = ProtectObjective::instance.get();
    return tower && tower->health() * 2 <= tower->maxHealth();
  }
  void RebuildTower() { ProtectObjective::instance->Restore(); }

  int Walking() const {
    int walking = 0;
    for (const Titan* t : titans_) {
      const auto* agent = t->GetComponent<engine::NavMeshAgent>();
      walking += agent->isOnNavMesh() && agent->velocity().magnitude() > 1.0f;
    }
    return walking;
  }
  int OnMesh() const {
    int on = 0;
    for (const Titan* t : titans_) on += t->GetComponent<engine::NavMeshAgent>()->isOnNavMesh();
    return on;
  }
  int Coins() const {
    std::vector<Coin*> coins;
    run_.engine.FindObjectsOfType(coins);
    return static_cast<int>(coins.size());
  }
  bool Playing() const { return bench::LevelRun::Playing(); }
  size_t pooledInstances() { return run_.engine.pool().madeCount(); }
  bool hooking() const { return player_->hooking(); }
  size_t draws() const { return list_.draws.size(); }
  size_t titans() const { return titans_.size(); }

 private:
  // The tap lands on the hookable prop in view nearest the middle of the screen.
  void Tap(engine::InputEventKind kind) {
    const engine::Camera* cam = camera_->cam();
    if (kind == engine::InputEventKind::PointerDown) {
      const Vec3 middle(bench::LevelRun::kWidth * 0.5f, bench::LevelRun::kHeight * 0.5f, 0);
      float best = 1e30f;
      for (const engine::Node* n : hookables_) {
        const Vec3 s = cam->WorldToScreenPoint(n->position() + Vec3(0, 4, 0));
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > bench::LevelRun::kWidth || s.y > bench::LevelRun::kHeight) continue;
        const float d = Vec3::Distance(Vec3(s.x, s.y, 0), middle);
        if (d < best) {
          best = d;
          tapAt_ = Vec3(s.x, s.y, 0);
        }
      }
    }
    engine::InputEvent event;
    event.kind = kind;
    event.x = tapAt_.x;
    event.y = tapAt_.y;
    run_.modules->input().Push(event);
  }

  bench::LevelRun run_;
  bool ready_ = false;
  PlayerController* player_ = nullptr;
  CameraController* camera_ = nullptr;
  std::vector<engine::Node*> hookables_;
  std::vector<Titan*> titans_;
  engine::MotionInterpolation* motion_ = nullptr;
  engine::RenderListBuilder builder_;
  engine::RenderList list_;
  const engine::RenderSettings settings_;
  Vec3 tapAt_;
  int frame_ = 0;
  int bursts_ = 0;
};

// One frame of play: a coin burst every kCoinsEvery frames, launched inside it.
void PlayFrame(BusiestLevel& level, int frame) {
  if (frame % kCoinsEvery == 0) level.LaunchCoins();
  level.Frame();
}

void RunBusiestLevel(benchmark::State& state) {
  engine::Log::ConsoleEnabled(false);
  const bench::BulletAllocations bullet;
  engine::ComponentRegistry registry;
  RegisterGameComponents(registry);
  User::Forget();
  {
    BusiestLevel level(registry);
    if (!level.ready()) {
      state.SkipWithError("the level did not start");
      return;
    }
    level.SetUp();
    const size_t pooledAtLoad = level.pooledInstances();
    // Warm up: the Titans on their way, a few throws, bursts overlapping as they
    // do in play (their pools at their working sizes), buffers at theirs.
    for (int i = 0; i < 4 * kCoinsEvery; ++i) PlayFrame(level, i);

    const bool trace = std::getenv("TITANS_TRACE_ALLOCATIONS") != nullptr;
    std::size_t ours = 0;
    std::size_t oursLaterHalf = 0;  // once the pools have met the level's peaks
    const int frameCount = static_cast<int>(state.max_iterations);
    int allocating = 0;
    std::size_t bulletOutside = 0;
    const std::size_t bulletBefore = bullet.count();
    int measured = 0;
    int coinsInFlight = 0;
    int walking = 0;
    int rebuilt = 0;
    for (auto _ : state) {
      if (level.TowerFalling()) {
        state.PauseTiming();
        const std::size_t before = bullet.count();
        level.RebuildTower();
        bulletOutside += bullet.count() - before;
        ++rebuilt;
        state.ResumeTiming();
      }
      if (measured % kCoinsEvery == kCoinsEvery / 2) {
        coinsInFlight += level.Coins();
        walking += level.Walking();
      }
      const bench::AllocationScope scope;
      bench::TraceAllocations(trace);
      PlayFrame(level, measured + 1);
      bench::TraceAllocations(false);
      ours += scope.count();
      if (measured >= frameCount / 2) oursLaterHalf += scope.count();
      allocating += scope.count() > 0;
      ++measured;
    }
    const double frames = static_cast<double>(measured);
    state.counters["frames"] = frames;
    state.counters["allocs/frame"] = static_cast<double>(ours) / frames;
    state.counters["allocs/frame,laterHalf"] = static_cast<double>(oursLaterHalf) / (frames - frameCount / 2);
    state.counters["allocatingFrames"] = static_cast<double>(allocating) / frames;
    state.counters["bulletAllocs/frame"] = static_cast<double>(bullet.count() - bulletBefore - bulletOutside) / frames;
    state.counters["titans"] = static_cast<double>(level.titans());
    state.counters["onMesh"] = level.OnMesh();
    state.counters["walking"] = walking / std::max(1.0, frames / kCoinsEvery);
    state.counters["coinsMidBurst"] = coinsInFlight / std::max(1.0, frames / kCoinsEvery);
    state.counters["draws"] = static_cast<double>(level.draws());
    state.counters["towerRebuilt"] = rebuilt;
    state.counters["playing"] = level.Playing();
    // Instances the pools had to build in play, over those the level made at its load.
    state.counters["pooledMadeInPlay"] = static_cast<double>(level.pooledInstances() - pooledAtLoad);
  }
  User::Forget();
}

// A fixed count (eight seconds of play), so that the Titans are still on their way
// to the tower when it ends.
void BM_BusiestLevelFrame(benchmark::State& state) { RunBusiestLevel(state); }
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(480);

// Two minutes of play: the steady state once every pool has its working size.
void BM_BusiestLevelLongRun(benchmark::State& state) { RunBusiestLevel(state); }
BENCHMARK(BM_BusiestLevelLongRun)->Unit(benchmark::kMicrosecond)->Iterations(7200);

}  // namespace
