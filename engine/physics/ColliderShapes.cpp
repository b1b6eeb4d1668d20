/*
 * Turns a collider's settings and node scale into a Bullet shape in two stages. SpecOf reduces the
 * collider to a kind, a size and a margin, and BuildShape makes the shape from that spec. Meshes
 * take a separate path, because their triangles must be checked and then kept in the collider's
 * state for as long as the shape lives. Sizes are clamped so that a zero or tiny dimension still
 * gives a usable shape.
 */
#include "engine/physics/ColliderShapes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {

namespace {

using Kind = ShapeSpec::Kind;

// A mesh's triangles, scaled by its node (mirrored too), copied for Bullet to point into.
bool BuildMeshShape(MeshCollider& mesh, ColliderState& cs) {
  const Vec3 s = mesh.node().lossyScale();
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  const int vertexCount = static_cast<int>(v.size());
  std::string problem;
  if (t.empty() || t.size() % 3 != 0) problem = "needs triangles as a non-empty list of vertex index triples";
  for (int i : t) {
    // Only the first bad index is reported. Bullet does not check indices itself, so one let
    // through would read outside the vertex array.
    if (problem.empty() && (i < 0 || i >= vertexCount)) {
      problem =
          "has a triangle index " + std::to_string(i) + " outside its " + std::to_string(vertexCount) + " vertices";
    }
  }
  if (!problem.empty()) {
    Log::Error("MeshCollider on '" + mesh.sceneObject().name() + "' " + problem + "; it stays out of the physics world");
    return false;
  }
  cs.meshVertices.reserve(v.size() * 3);
  for (const Vec3& p : v) {
    // The sign of the scale is kept here, unlike for the other shapes, so a scale of -1 on x
    // mirrors the mesh.
    cs.meshVertices.push_back(p.x * s.x);
    cs.meshVertices.push_back(p.y * s.y);
    cs.meshVertices.push_back(p.z * s.z);
  }
  cs.meshIndices = t;
  // Bullet keeps these pointers and strides and copies nothing: the two vectors must not be
  // resized or freed while the shape exists. Indices are read as ints and vertices as three
  // btScalars.
  cs.meshArray = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(t.size() / 3), cs.meshIndices.data(), static_cast<int>(3 * sizeof(int)), vertexCount,
      cs.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  cs.shape = std::make_unique<btBvhTriangleMeshShape>(cs.meshArray.get(), true);
  return true;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeSpec& spec) {
  const btVector3& s = spec.size;
  switch (spec.kind) {
    case Kind::Controller:
    case Kind::CapsuleY:
      // Bullet wants the radius and then the length between the cap centres, not the total height.
      return std::make_unique<btCapsuleShape>(s.x(), s.y());
    case Kind::CapsuleX:
      return std::make_unique<btCapsuleShapeX>(s.x(), s.y());
    case Kind::CapsuleZ:
      return std::make_unique<btCapsuleShapeZ>(s.x(), s.y());
    case Kind::Box: {
      auto box = std::make_unique<btBoxShape>(s);
      // The box keeps its outer size when its margin changes, as Bullet takes the margin out of
      // the inner box.
      box->setMargin(spec.margin);
      return box;
    }
    case Kind::Sphere:
      return std::make_unique<btSphereShape>(s.x());
    case Kind::None:
    case Kind::Mesh:
      break;
  }
  return nullptr;
}

}  // namespace

ShapeSpec SpecOf(const Collider& c) {
  const Vec3 s = c.node().lossyScale();
  const Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  ShapeSpec spec;
  if (const auto* cc = dynamic_cast<const CharacterController*>(&c)) {
    const float r = std::max(cc->radius(), 0.001f);
    spec.kind = Kind::Controller;
    // The node's scale plays no part for a controller. Height 2 and radius 0.5 leave 1 between the
    // cap centres; a height below twice the radius leaves 0, which is a sphere.
    spec.size = btVector3(r, std::max(0.0f, cc->height() - 2.0f * r), 0);
  } else if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vec3 half = Vec3::Scale(box->size(), scale) * 0.5f;
    const btVector3 h(std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f));
    spec.kind = Kind::Box;
    spec.size = h;
    // The margin is at most half the thinnest half extent, so a thin box is not swallowed by it:
    // half extents (0.02, 1, 1) give 0.01 instead of 0.04.
    spec.margin = std::min(btScalar(0.04), h.minAxis() == 0 ? h.x() * 0.5f : h[h.minAxis()] * 0.5f);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    // A sphere cannot be stretched, so the largest axis scale counts: (1, 3, 2) triples the
    // radius.
    const float k = std::max(scale.x, std::max(scale.y, scale.z));
    spec.kind = Kind::Sphere;
    spec.size = btVector3(std::max(sphere->radius() * k, 0.001f), 0, 0);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    const int axis = Mathf::Clamp(capsule->direction(), 0, 2);
    const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
    // The radius follows the larger of the two scales across the axis. With direction 1, scale (2,
    // 3, 1), radius 0.5 and height 2, the radius becomes 1 and the length between cap centres 2 *
    // 3 - 2 = 4.
    const float across = axis == 0   ? std::max(scale.y, scale.z)
                         : axis == 1 ? std::max(scale.x, scale.z)
                                     : std::max(scale.x, scale.y);
    const float r = std::max(capsule->radius() * across, 0.001f);
    spec.kind = axis == 0 ? Kind::CapsuleX : axis == 1 ? Kind::CapsuleY : Kind::CapsuleZ;
    spec.size = btVector3(r, std::max(0.0f, capsule->height() * along - 2.0f * r), 0);
  } else if (dynamic_cast<const MeshCollider*>(&c)) {
    spec.kind = Kind::Mesh;
  }
  return spec;
}

bool BuildShape(Collider& c, ColliderState& cs) {
  cs.spec = SpecOf(c);
  cs.isController = cs.spec.kind == Kind::Controller;
  if (cs.spec.kind == Kind::Mesh) {
    if (!BuildMeshShape(static_cast<MeshCollider&>(c), cs)) return false;
  } else {
    cs.shape = MakeShape(cs.spec);
  }
  if (!cs.shape) {
    Log::Error("unknown collider type on '" + c.sceneObject().name() + "'");
    return false;
  }
  // Leads from the Bullet shape back to its collider, so `cs` must keep its address while the
  // shape is in use.
  cs.shape->setUserPointer(&cs);
  return true;
}

}  // namespace engine::detail
