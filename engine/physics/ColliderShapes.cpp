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

bool BuildShape(Collider& c, ColliderState& cs) {
  const Vec3 s = c.node().lossyScale();
  const Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
    const float r = std::max(cc->radius(), 0.001f);
    cs.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, cc->height() - 2.0f * r));
    cs.isController = true;
  } else if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    const Vec3 half = Vec3::Scale(box->size(), scale) * 0.5f;
    const btVector3 h(std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f));
    auto shape = std::make_unique<btBoxShape>(h);
    shape->setMargin(std::min(btScalar(0.04), h.minAxis() == 0 ? h.x() * 0.5f : h[h.minAxis()] * 0.5f));
    cs.shape = std::move(shape);
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
    const float k = std::max(scale.x, std::max(scale.y, scale.z));
    cs.shape = std::make_unique<btSphereShape>(std::max(sphere->radius() * k, 0.001f));
  } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
    const int axis = Mathf::Clamp(capsule->direction(), 0, 2);
    const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
    const float across = axis == 0   ? std::max(scale.y, scale.z)
                         : axis == 1 ? std::max(scale.x, scale.z)
                                     : std::max(scale.x, scale.y);
    const float r = std::max(capsule->radius() * across, 0.001f);
    const float cylinder = std::max(0.0f, capsule->height() * along - 2.0f * r);
    if (axis == 0) {
      cs.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    } else if (axis == 1) {
      cs.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    } else {
      cs.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    }
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    const int vertexCount = static_cast<int>(v.size());
    std::string problem;
    if (t.empty() || t.size() % 3 != 0) problem = "needs triangles as a non-empty list of vertex index triples";
    for (int i : t) {
      if (problem.empty() && (i < 0 || i >= vertexCount)) {
        problem =
            "has a triangle index " + std::to_string(i) + " outside its " + std::to_string(vertexCount) + " vertices";
      }
    }
    if (!problem.empty()) {
      Log::Error("MeshCollider on '" + c.sceneObject().name() + "' " + problem + "; it stays out of the physics world");
      return false;
    }
    cs.meshVertices.reserve(v.size() * 3);
    for (const Vec3& p : v) {
      cs.meshVertices.push_back(p.x * s.x);
      cs.meshVertices.push_back(p.y * s.y);
      cs.meshVertices.push_back(p.z * s.z);
    }
    cs.meshIndices = t;
    cs.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(t.size() / 3), cs.meshIndices.data(), static_cast<int>(3 * sizeof(int)), vertexCount,
        cs.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    cs.shape = std::make_unique<btBvhTriangleMeshShape>(cs.meshArray.get(), true);
  } else {
    Log::Error("unknown collider type on '" + c.sceneObject().name() + "'");
    return false;
  }
  cs.shape->setUserPointer(&cs);
  return true;
}

}  // namespace engine::detail
