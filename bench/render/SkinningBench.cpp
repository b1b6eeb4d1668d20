// What skinning costs: building the render list for N characters of 18 bones, skinned
// (a bone palette each) and as the same mesh drawn rigid, with the heap allocations
// of a steady frame (there must be none); and the windowed frame of ten characters at
// 720x1280 on whatever GL the display has (software GL under Xvfb is fine), skinned
// and rigid, with the sun's shadow, which skins them a second time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/render/BenchWindow.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderListBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// A person's bones: each one's parent and its offset from it (metres, standing).
struct BoneSpec {
  int parent;
  Vec3 offset;
};
constexpr BoneSpec kBones[] = {
    {-1, {0, 1.0f, 0}},    {0, {0, 0, 0}},        {1, {0, 0.2f, 0}},    {2, {0, 0.25f, 0}},   // Root Hips Spine Chest
    {3, {0, 0.2f, 0}},     {4, {0, 0.1f, 0}},                                                 // Neck Head
    {3, {-0.2f, 0.15f, 0}}, {6, {-0.3f, 0, 0}},   {7, {-0.25f, 0, 0}},                        // left arm
    {3, {0.2f, 0.15f, 0}},  {9, {0.3f, 0, 0}},    {10, {0.25f, 0, 0}},                        // right arm
    {1, {-0.1f, -0.05f, 0}}, {12, {0, -0.45f, 0}}, {13, {0, -0.45f, 0}},                      // left leg
    {1, {0.1f, -0.05f, 0}},  {15, {0, -0.45f, 0}}, {16, {0, -0.45f, 0}},                      // right leg
};
constexpr int kBoneCount = sizeof kBones / sizeof kBones[0];
constexpr int kRings = 10, kSides = 12;  // a tube round each bone: 2160 vertices

std::vector<Vec3> BindPositions() {
  std::vector<Vec3> at(kBoneCount);
  for (int b = 0; b < kBoneCount; ++b) at[b] = (kBones[b].parent < 0 ? Vec3{} : at[kBones[b].parent]) + kBones[b].offset;
  return at;
}

// A tube round each bone, its rings weighted from the bone's parent to the bone.
std::shared_ptr<Mesh> CharacterMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "character";
  m->submeshes.resize(1);
  const std::vector<Vec3> at = BindPositions();
  for (int b = 0; b < kBoneCount; ++b) {
    const int parent = std::max(kBones[b].parent, 0);
    const auto base = static_cast<std::uint32_t>(m->vertices.size());
    for (int r = 0; r < kRings; ++r) {
      const float t = static_cast<float>(r) / (kRings - 1);
      const Vec3 centre = at[parent] + (at[b] - at[parent]) * t;
      for (int s = 0; s < kSides; ++s) {
        const float a = 2 * Mathf::PI * static_cast<float>(s) / kSides;
        m->vertices.push_back(centre + Vec3{std::cos(a), 0, std::sin(a)} * 0.06f);
        m->uvs.push_back({});
        BoneWeight w;
        w.bones = {b, parent, 0, 0};
        w.weights = {t, 1 - t, 0, 0};
        m->boneWeights.push_back(w);
      }
    }
    for (std::uint32_t r = 0; r + 1 < kRings; ++r) {
      for (std::uint32_t s = 0; s < kSides; ++s) {
        const std::uint32_t i = base + r * kSides + s, j = base + r * kSides + (s + 1) % kSides;
        for (std::uint32_t k : {i, j, j + kSides, i, j + kSides, i + kSides}) m->submeshes[0].push_back(k);
      }
    }
  }
  m->RecalculateNormals();
  for (const Vec3& p : at) m->bindPoses.push_back(Mat4::TRS(p * -1.0f, Quat::identity(), Vec3::one()));
  return m;
}

// Swings every bone a little each frame, as an animator would.
class Swing : public Component {
 public:
  std::vector<Node*> bones;
  void Update() override {
    const float t = Time::time();
    for (size_t i = 1; i < bones.size(); ++i) {
      bones[i]->localRotation(Quat::Euler(std::sin(t * 3 + static_cast<float>(i)) * 30, 0, 0));
    }
  }
};

// Tracked by the motion interpolation, as a character moved in the physics steps is.
class Walker : public Component {
 public:
  void OnEnable() override { drawn_.Set(&node(), true); }
  void OnDisable() override { drawn_.Set(nullptr, false); }

 private:
  InterpolatedNode drawn_;
};

void AddCharacter(Engine& e, const std::shared_ptr<const Mesh>& mesh, const Vec3& at, bool skinned) {
  SceneObject& model = e.CreateObject("Character");
  model.node().position(at);
  model.AddComponent<Walker>();
  auto& swing = model.AddComponent<Swing>();
  std::vector<Ref<Node>> refs;
  for (int b = 0; b < kBoneCount; ++b) {
    SceneObject& bone = e.CreateObject("Bone");
    Node& parent = kBones[b].parent < 0 ? model.node() : *swing.bones[static_cast<size_t>(kBones[b].parent)];
    bone.node().SetParent(&parent, false);
    bone.node().localPosition(kBones[b].offset);
    swing.bones.push_back(&bone.node());
    refs.emplace_back(bone.node());
  }
  if (skinned) {
    SceneObject& body = e.CreateObject("Body");
    body.node().SetParent(&model.node(), false);
    auto& r = body.AddComponent<SkinnedMeshRenderer>();
    r.mesh(mesh);
    r.bones(std::move(refs));
    r.rootBone(Ref<Node>(*swing.bones[0]));
  } else {
    model.AddComponent<MeshRenderer>().mesh(mesh);
  }
}

void AddCharacters(Engine& e, int count, bool skinned) {
  const std::shared_ptr<const Mesh> mesh = CharacterMesh();
  for (int i = 0; i < count; ++i) {
    AddCharacter(e, mesh, {static_cast<float>(i % 5) * 1.2f - 2.4f, 0, static_cast<float>(i / 5) * 2.0f}, skinned);
  }
}

void ListBuilding(benchmark::State& state) {
  Log::ConsoleEnabled(false);
  const bool skinned = state.range(0) != 0;
  const int characters = static_cast<int>(state.range(1));
  Engine e;
  // Characters move in the physics steps and are drawn between them, as the game's do.
  auto& motion = e.AddModule(std::make_unique<MotionInterpolation>());
  SceneObject& cam = e.CreateObject("Camera");
  cam.node().position({0, 1.5f, -8});
  cam.AddComponent<Camera>().isMain(true);
  e.CreateObject("Sun").AddComponent<Light>();
  AddCharacters(e, characters, skinned);
  e.Frame(kFrame);
  RenderList list;
  RenderListBuilder builder;
  const RenderSettings settings;
  motion.Prepare(e.clock());
  builder.Build(list, 9.0f / 16.0f, settings, &e.liveComponents(), &motion);
  state.counters["allocs/frame"] = bench::AllocationsPerIteration(
      state, [&] { builder.Build(list, 9.0f / 16.0f, settings, &e.liveComponents(), &motion); });
  state.counters["bones"] = static_cast<double>(list.bonePalette.size());
}
BENCHMARK(ListBuilding)
    ->ArgNames({"skinned", "characters"})
    ->ArgsProduct({{1, 0}, {10, 50}})
    ->Unit(benchmark::kMicrosecond);

void WindowedCharacters(benchmark::State& state) {
  Log::ConsoleEnabled(false);
  const auto w = bench::WindowedEngine::Open(state);
  if (!w) return;
  Engine& e = w->e;
  SceneObject& cam = e.CreateObject("Camera");
  cam.node().position({0, 1.5f, -6});
  cam.AddComponent<Camera>().isMain(true);
  SceneObject& sun = e.CreateObject("Sun");
  sun.node().rotation(Quat::Euler(50, -30, 0));
  sun.AddComponent<Light>();
  SceneObject& ground = e.CreateObject("Ground");
  ground.AddComponent<MeshRenderer>().mesh(Mesh::Primitive("plane"));
  AddCharacters(e, 10, state.range(0) != 0);
  for (int i = 0; i < 60; ++i) w->Frame(kFrame);
  state.counters["allocs/frame"] = bench::AllocationsPerIteration(state, [&] { w->Frame(kFrame); });
  state.counters["drawCalls"] = w->render.lastFrame().drawCalls;
  state.counters["triangles"] = static_cast<double>(w->render.lastFrame().triangles);
}
// A fixed count, so that repetitions agree on it whatever the machine's load.
BENCHMARK(WindowedCharacters)->ArgName("skinned")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
