/*
 * Collects the static colliders under a surface as world-space triangles and has the navigation
 * world build a mesh from them. Start and later enables only request a build, which the world
 * carries out later; BuildNavMesh does the work at once. built_ remembers whether this surface's
 * last build succeeded, and disabling clears the world's mesh only in that case.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {
namespace {

bool IsStaticSolid(const Collider& c) { return !c.isTrigger() && c.isActiveAndEnabled() && !c.attachedRigidbody(); }

// The box's six faces, each wound to face out of the box.
void AddBox(const BoxCollider& box, NavMeshGeometry& out) {
  const Node& node = box.node();
  const Vec3 half = box.size() * 0.5f;
  // The bits of i choose the side on x, y and z: 5 is binary 101, so the corner lies at +x, -y,
  // +z.
  auto corner = [&](int i) {
    const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    return node.TransformPoint(box.center() + Vec3::Scale(half, sign));
  };
  const Vec3 middle = node.TransformPoint(box.center());
  // Corner indices of each face, going round it.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    Vec3 q[4] = {corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3])};
    const Vec3 faceMiddle = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    // The face table is not wound consistently, and a mirrored node scale flips faces too. A
    // normal pointing towards the box's middle is turned round by swapping two opposite corners,
    // which reverses the loop.
    if (Vec3::Dot(Vec3::Cross(q[1] - q[0], q[2] - q[0]), faceMiddle - middle) < 0) std::swap(q[1], q[3]);
    out.AddTriangle(q[0], q[1], q[2]);
    out.AddTriangle(q[0], q[2], q[3]);
  }
}

void AddMesh(const MeshCollider& mesh, NavMeshGeometry& out) {
  if (!mesh.MeshFault().empty()) return;  // content checks have already named it
  // Taken before the vertices are added, because the mesh's indices count from its own first
  // vertex: with 24 vertices already present, index 0 becomes 24.
  const int first = static_cast<int>(out.vertices.size());
  for (const Vec3& v : mesh.vertices()) out.vertices.push_back(mesh.node().TransformPoint(v));
  for (int i : mesh.triangles()) out.triangles.push_back(first + i);
}

}  // namespace

NavMeshBuildSettings NavMeshSurface::settings() const {
  // Filled by position, so the order must match the members of NavMeshBuildSettings.
  return NavMeshBuildSettings{agentRadius_, agentHeight_, agentMaxClimb_, agentMaxSlope_, cellSize_};
}

void NavMeshSurface::settings(const NavMeshBuildSettings& value) {
  agentRadius_ = value.agentRadius;
  agentHeight_ = value.agentHeight;
  agentMaxClimb_ = value.agentMaxClimb;
  agentMaxSlope_ = value.agentMaxSlope;
  cellSize_ = value.cellSize;
}

void NavMeshSurface::Start() { RequestBuild(); }

void NavMeshSurface::OnEnable() {
  // On the first enable Start has yet to run and will make the request itself.
  if (started()) RequestBuild();
}

// Built once the whole level has been loaded, enabled and started.
void NavMeshSurface::RequestBuild() {
  if (NavigationWorld* world = NavigationWorld::Of(sceneObject().engine())) world->BuildBeforePhysics(*this);
}

void NavMeshSurface::OnDisable() {
  NavigationWorld* world = NavigationWorld::Of(sceneObject().engine());
  if (built_ && world) world->Clear();
  built_ = false;
}

NavMeshGeometry NavMeshSurface::CollectGeometry() const {
  NavMeshGeometry geometry;
  std::vector<BoxCollider*> boxes;
  sceneObject().GetComponentsInChildren(boxes);
  for (const BoxCollider* b : boxes) {
    if (IsStaticSolid(*b)) AddBox(*b, geometry);
  }
  std::vector<MeshCollider*> meshes;
  sceneObject().GetComponentsInChildren(meshes);
  for (const MeshCollider* m : meshes) {
    if (IsStaticSolid(*m)) AddMesh(*m, geometry);
  }
  return geometry;
}

bool NavMeshSurface::BuildNavMesh() {
  NavigationWorld* world = NavigationWorld::Of(sceneObject().engine());
  if (!world) return false;
  // A failed build resets built_, so a later OnDisable leaves the world's mesh alone.
  built_ = world->Build(CollectGeometry(), settings());
  return built_;
}

}  // namespace engine
