#pragma once
// A bar two units long on +x, skinned to two bones of a unit each: "Upper" at its
// base and "Lower" one unit along, where the bar bends. The renderer sits on an object
// of its own, away from the bones, as a skinned mesh's node is ignored.

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace testing_support {

inline std::shared_ptr<engine::Mesh> SkinnedBarMesh() {
  using engine::Vec3;
  auto m = std::make_shared<engine::Mesh>();
  m->name = "bar";
  m->submeshes.resize(1);
  constexpr float kHalf = 0.2f;
  constexpr int kRings = 5;  // at x = 0, 0.5, 1, 1.5, 2
  const Vec3 corners[4] = {{0, -kHalf, -kHalf}, {0, kHalf, -kHalf}, {0, kHalf, kHalf}, {0, -kHalf, kHalf}};
  for (int r = 0; r < kRings; ++r) {
    const float x = static_cast<float>(r) * 0.5f;
    for (const Vec3& c : corners) {
      m->vertices.push_back({x, c.y, c.z});
      m->uvs.push_back({});
      engine::BoneWeight w;
      w.bones = {0, 1, 0, 0};
      w.weights = x < 1 ? std::array<float, 4>{1, 0, 0, 0}
                        : (x > 1 ? std::array<float, 4>{0, 1, 0, 0} : std::array<float, 4>{0.5f, 0.5f, 0, 0});
      m->boneWeights.push_back(w);
    }
  }
  // Each quad wound so that its front faces `outward`.
  auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vec3 outward) {
    const Vec3 n = Vec3::Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
    if (Vec3::Dot(n, outward) < 0) std::swap(b, d);
    for (std::uint32_t i : {a, b, c, a, c, d}) m->submeshes[0].push_back(i);
  };
  const Vec3 sides[4] = {{0, 0, -1}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
  for (std::uint32_t r = 0; r + 1 < kRings; ++r) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      const std::uint32_t a = r * 4 + k, b = r * 4 + (k + 1) % 4;
      quad(a, b, b + 4, a + 4, sides[k]);
    }
  }
  quad(0, 1, 2, 3, {-1, 0, 0});
  const std::uint32_t last = (kRings - 1) * 4;
  quad(last, last + 1, last + 2, last + 3, {1, 0, 0});
  m->RecalculateNormals();
  // Bound with Upper at the mesh's origin and Lower one unit along x.
  m->boneNames = {"Upper", "Lower"};
  m->bindPoses = {engine::Mat4::Identity(), engine::Mat4::TRS({-1, 0, 0}, engine::Quat::identity(), Vec3::one())};
  return m;
}

struct SkinnedBar {
  engine::SceneObject* upper;
  engine::SceneObject* lower;
  engine::SkinnedMeshRenderer* renderer;
};

inline SkinnedBar AddSkinnedBar(engine::Engine& e, const engine::Vec3& base, const engine::Vec3& rendererAt,
                                std::shared_ptr<const engine::Mesh> mesh = SkinnedBarMesh()) {
  SkinnedBar bar{};
  bar.upper = &e.CreateObject("Upper");
  bar.upper->node().position(base);
  bar.lower = &e.CreateObject("Lower");
  bar.lower->node().SetParent(&bar.upper->node(), false);
  bar.lower->node().localPosition({1, 0, 0});
  engine::SceneObject& body = e.CreateObject("Body");
  body.node().position(rendererAt);
  bar.renderer = &body.AddComponent<engine::SkinnedMeshRenderer>();
  bar.renderer->mesh(std::move(mesh));
  bar.renderer->bones({engine::Ref<engine::Node>(bar.upper->node()), engine::Ref<engine::Node>(bar.lower->node())});
  bar.renderer->rootBone(engine::Ref<engine::Node>(bar.upper->node()));
  return bar;
}

}  // namespace testing_support
