// One physics step of a 15-bone humanoid ragdoll: a capsule and a body per bone and
// a cone-twist joint to the parent bone. Animated, the bodies are kinematic and
// follow bones that move every frame; limp, they tumble on the ground (kicked again
// whenever they slow down, so the bones keep hitting the ground fast). Reports the heap
// allocations of our code and of Bullet per step; both must be 0 once warmed up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/physics/BulletAllocations.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::Quat;
using engine::Vec3;

struct BoneShape {
  const char* name;
  int parent;   // index in the table, -1 for the root
  Vec3 offset;  // from the parent bone's origin
  Vec3 along;   // the bone's direction and length
  float radius;
};

// About 1.8 units tall, feet on the ground.
const BoneShape kSkeleton[] = {
    {"Hips", -1, {0, 1.0f, 0}, {0.3f, 0, 0}, 0.14f},
    {"Spine", 0, {0, 0.1f, 0}, {0, 0.25f, 0}, 0.13f},
    {"Chest", 1, {0, 0.25f, 0}, {0, 0.25f, 0}, 0.15f},
    {"Neck", 2, {0, 0.25f, 0}, {0, 0.1f, 0}, 0.05f},
    {"Head", 3, {0, 0.1f, 0}, {0, 0.22f, 0}, 0.11f},
    {"UpperArmL", 2, {-0.22f, 0.2f, 0}, {-0.3f, 0, 0}, 0.05f},
    {"LowerArmL", 5, {-0.3f, 0, 0}, {-0.28f, 0, 0}, 0.045f},
    {"UpperArmR", 2, {0.22f, 0.2f, 0}, {0.3f, 0, 0}, 0.05f},
    {"LowerArmR", 7, {0.3f, 0, 0}, {0.28f, 0, 0}, 0.045f},
    {"UpperLegL", 0, {-0.1f, -0.06f, 0}, {0, -0.44f, 0}, 0.07f},
    {"LowerLegL", 9, {0, -0.44f, 0}, {0, -0.42f, 0}, 0.06f},
    {"FootL", 10, {0, -0.42f, 0}, {0, 0, 0.16f}, 0.04f},
    {"UpperLegR", 0, {0.1f, -0.06f, 0}, {0, -0.44f, 0}, 0.07f},
    {"LowerLegR", 12, {0, -0.44f, 0}, {0, -0.42f, 0}, 0.06f},
    {"FootR", 13, {0, -0.42f, 0}, {0, 0, 0.16f}, 0.04f},
};

int AxisOf(const Vec3& v) {
  const Vec3 a(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
  return a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
}

struct Ragdoll {
  engine::SceneObject* character = nullptr;
  std::vector<engine::SceneObject*> bones;
  std::vector<engine::RigidBody*> bodies;
};

Ragdoll Build(engine::Engine& e, bool limp) {
  Ragdoll r;
  r.character = &e.CreateObject("Character");
  for (const BoneShape& shape : kSkeleton) {
    auto& bone = e.CreateObject(shape.name);
    engine::SceneObject* parent = shape.parent < 0 ? r.character : r.bones[static_cast<size_t>(shape.parent)];
    bone.node().SetParent(&parent->node(), false);
    bone.node().localPosition(shape.offset);
    auto& capsule = bone.AddComponent<engine::CapsuleCollider>();
    capsule.radius(shape.radius);
    capsule.height(std::max(shape.along.magnitude(), 2.0f * shape.radius));
    capsule.direction(AxisOf(shape.along));
    capsule.center(shape.along * 0.5f);
    auto& body = bone.AddComponent<engine::RigidBody>();
    body.mass(shape.radius * 40.0f);
    body.isKinematic(!limp);
    if (shape.parent >= 0) {
      auto& joint = bone.AddComponent<engine::Joint>();
      joint.kind(engine::Joint::Kind::ConeTwist);
      joint.axis(shape.along.normalized());
      joint.connectedBody(engine::Ref<engine::RigidBody>(r.bodies[static_cast<size_t>(shape.parent)]));
    }
    r.bones.push_back(&bone);
    r.bodies.push_back(&body);
  }
  return r;
}

void BM_RagdollStep(benchmark::State& state) {
  const bool limp = state.range(0) != 0;
  const bench::BulletAllocations bullet;
  {
    engine::Engine e;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::AddTo(e);
    auto& ground = e.CreateObject("Ground");
    ground.node().position(Vec3(0, -0.5f, 0));
    ground.AddComponent<engine::BoxCollider>().size(Vec3(100, 1, 100));
    Ragdoll r = Build(e, limp);

    int frame = 0;
    auto step = [&] {
      ++frame;
      const float t = static_cast<float>(frame) * 0.02f;
      if (limp) {
        engine::RigidBody& hips = *r.bodies[0];
        if (hips.velocity().magnitude() < 2.5f) {
          hips.AddForce(Vec3(std::cos(t) * 3.0f, 5.0f, std::sin(t) * 3.0f), engine::ForceMode::VelocityChange);
        }
      } else {
        // Walking in a circle, swinging its arms and legs: what an animator writes.
        r.character->node().position(Vec3(std::cos(t * 0.3f) * 10.0f, 0, std::sin(t * 0.3f) * 10.0f));
        r.character->node().rotation(Quat::Euler(Vec3(0, -t * 17.0f, 0)));
        const float swing = std::sin(t * 4.0f) * 30.0f;
        for (int i : {5, 9}) r.bones[static_cast<size_t>(i)]->node().localRotation(Quat::Euler(Vec3(swing, 0, 0)));
        for (int i : {7, 12}) r.bones[static_cast<size_t>(i)]->node().localRotation(Quat::Euler(Vec3(-swing, 0, 0)));
      }
      e.Frame(0.02f);
    };
    // Warm up: pairs, manifolds and solver buffers reach their working sizes.
    for (int i = 0; i < 20000; ++i) step();

    const std::size_t bulletBefore = bullet.count();
    const double ours = bench::AllocationsPerIteration(state, step);
    state.counters["allocs/step"] = ours;
    state.counters["bulletAllocs/step"] =
        static_cast<double>(bullet.count() - bulletBefore) / static_cast<double>(state.iterations());
    state.counters["joints"] = physics.jointCount();
  }
}
BENCHMARK(BM_RagdollStep)->ArgName("limp")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
