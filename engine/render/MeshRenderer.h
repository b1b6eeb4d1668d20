/*
 * Holds the mesh to draw through a shared pointer to const, and puts itself on the live component
 * list while enabled.
 */
#pragma once
// Draws a static mesh at its node, one material slot per submesh.

#include <memory>

#include "engine/core/LiveComponents.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void mesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }
  // Another name for mesh(): both pairs use one field, so setting either changes both.
  const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
  void sharedMesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }

  void OnEnable() override { liveComponents().Add(this); }
  void OnDisable() override { liveComponents().Remove(this); }

  static void Properties(PropertyDeclaration<MeshRenderer>& s) {
    // Adds the properties common to renderers before this class's own.
    RendererProperties(s);
    s.Add("mesh", &MeshRenderer::mesh_);
  }

 private:
  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine
