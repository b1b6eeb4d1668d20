#pragma once
// A static triangle mesh: `vertices` in the node's local space and `triangles`, three
// vertex indices per triangle. It never joins a rigid body's shape; under a rigid
// body it follows its node like static geometry that moves.

#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  // Replaces the mesh (and rebuilds the shape when in the world).
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);

  static void Properties(PropertyDeclaration<MeshCollider>& s) {
    s.Add("vertices", &MeshCollider::vertices_)
        .Add("triangles", &MeshCollider::triangles_)
        .Add("isTrigger", &MeshCollider::isTrigger_);
  }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace engine
