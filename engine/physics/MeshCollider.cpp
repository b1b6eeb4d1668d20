/*
 * Stores a mesh's vertices and indices, and describes the first fault found in the indices as
 * text, empty when there is none.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
}

std::string MeshCollider::MeshFault() const {
  if (triangles_.size() % 3 != 0) {
    return "triangles holds " + std::to_string(triangles_.size()) + " indices, not whole triangles of three";
  }
  for (size_t i = 0; i < triangles_.size(); ++i) {
    const int v = triangles_[i];
    // With 4 vertices, indices 0 to 3 pass, while -1 or 4 is reported.
    if (v < 0 || static_cast<size_t>(v) >= vertices_.size()) {
      return "triangles[" + std::to_string(i) + "] is " + std::to_string(v) + ", which is not one of the " +
             std::to_string(vertices_.size()) + " vertices";
    }
  }
  return {};
}

}  // namespace engine
