#pragma once
// A mesh bound to a skeleton, skinned on the GPU. `bones` matches the mesh's bind
// poses one for one; the bones place the mesh, so its own node is not used to draw it
// (only when it cannot be skinned), and `rootBone` says where it is for sorting.

#include <memory>
#include <vector>

#include "engine/core/LiveComponents.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
  void sharedMesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void mesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }
  const std::vector<Ref<Node>>& bones() const { return bones_; }
  void bones(std::vector<Ref<Node>> b) { bones_ = std::move(b); }
  const Ref<Node>& rootBone() const { return rootBone_; }
  void rootBone(Ref<Node> n) { rootBone_ = std::move(n); }

  void OnEnable() override { liveComponents().Add(this); }
  void OnDisable() override { liveComponents().Remove(this); }

  static void Properties(PropertyDeclaration<SkinnedMeshRenderer>& s) {
    RendererProperties(s);
    s.Add("mesh", &SkinnedMeshRenderer::mesh_)
        .Add("bones", &SkinnedMeshRenderer::bones_)
        .Add("rootBone", &SkinnedMeshRenderer::rootBone_);
  }

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::vector<Ref<Node>> bones_;
  Ref<Node> rootBone_;
};

}  // namespace engine
