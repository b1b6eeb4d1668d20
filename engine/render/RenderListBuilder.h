#pragma once
// Collects a frame's RenderList from the scene: the enabled cameras by depth, and
// for each what its culling mask lets through, with nodes that move in the physics
// steps placed where they are drawn at this frame's time. Skinned meshes get their
// bone palettes once per frame, whatever number of views draws them.

#include <span>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/render/RenderList.h"

namespace engine {

class Camera;
class Material;
class LiveComponents;
class Mesh;
class MotionInterpolation;
class Node;
class Renderer;
struct RenderSettings;

class RenderListBuilder {
 public:
  RenderListBuilder();

  // What the cameras among `live` see (nothing when null). `aspect` is the target's
  // width over its height; `motion` null draws nodes as simulated.
  void Build(RenderList& out, float aspect, const RenderSettings& settings, const LiveComponents* live,
             const MotionInterpolation* motion);

 private:
  // A skinned renderer's range of the list's palette (no bones when it draws unskinned).
  struct Palette {
    std::uint32_t first = 0, count = 0;
  };
  void AddPalettes(RenderList& out);
  void AddView(RenderList& out, Camera& camera, float aspect);
  void AddMesh(RenderList& out, const RenderView& view, const Renderer& r, const Mesh& mesh, const Mat4& model,
               const Vec3& origin, Palette palette);
  void AddEffects(RenderList& out, RenderView& view, Camera& camera, const Vec3& right, const Vec3& up);
  // Where a node (or a world point moving with it) is drawn this frame.
  Mat4 DrawnMatrix(const Node& n) const;
  Vec3 DrawnPoint(const Node& n, const Vec3& world) const;

  template <class T>
  std::span<T* const> Live() const;

  const RenderSettings* settings_ = nullptr;
  const LiveComponents* live_ = nullptr;
  const MotionInterpolation* motion_ = nullptr;
  std::vector<Camera*> cameras_;
  std::vector<MeshDraw> transparent_;  // one view's, sorted before they join the list
  std::vector<Palette> palettes_;      // this frame's, one per live skinned renderer in its order
  std::vector<const Node*> boneNodes_;  // one renderer's bones while its palette is made
  std::vector<Mat4> boneWorlds_;        // and their drawn world matrices
};

}  // namespace engine
