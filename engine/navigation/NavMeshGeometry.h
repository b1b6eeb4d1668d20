#pragma once
// The triangles a navigation mesh is built from, in world space. Faces wind so that
// Cross(b - a, c - a) points out of the surface: faces that point up within the
// slope limit are walkable, the rest only block.

#include <vector>

#include "engine/math/Vec3.h"

namespace engine {

struct NavMeshGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle

  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.insert(triangles.end(), {first, first + 1, first + 2});
  }
};

}  // namespace engine
