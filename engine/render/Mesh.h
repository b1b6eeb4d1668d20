#pragma once
// Triangle mesh data on the CPU: positions, normals, uvs and one index list per
// material slot (submesh). Built-in primitives are made in code; other meshes come
// from JSON files under content/meshes. The renderer uploads a mesh once per version.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/FieldReader.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

struct BoneWeight {
  std::array<int, 4> bones{};
  std::array<float, 4> weights{};
};

class Mesh {
 public:
  Mesh();

  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::vector<std::uint32_t>> submeshes;
  // Skinning: per vertex, four bones (indices into the renderer's bones) and their
  // weights; per bone, its name and its bind pose (the inverse of the bone's
  // mesh-space matrix when the mesh was bound to it).
  std::vector<BoneWeight> boneWeights;
  std::vector<std::string> boneNames;
  std::vector<Mat4> bindPoses;

  // Bump after changing the data so the renderer uploads it again.
  std::uint64_t version = 1;
  std::uint64_t uid() const { return uid_; }
  size_t indexCount() const;
  // Fills normals from the triangles when the mesh has none.
  void RecalculateNormals();

  // "cube" (1 unit), "sphere" (diameter 1), "capsule" (height 2, diameter 1),
  // "plane" (10 by 10 on x/z, facing up), "quad" (1 by 1 on x/y, facing -z). Shared.
  static std::shared_ptr<const Mesh> Primitive(const std::string& name);
  static bool IsPrimitive(const std::string& name);
  // Reads {"vertices": [[x,y,z]...], "normals", "uvs": [[u,v]...], "indices": [...]
  // or "submeshes": [[...], ...], "boneWeights": [{"bones": [4], "weights": [4]}...],
  // "bones": [names]}; throws ContentError naming `file` on bad data.
  static std::shared_ptr<Mesh> FromJson(const Json& json, const std::string& file);

 private:
  std::uint64_t uid_;
};

// A mesh field in content: a primitive's name or the path of a file under
// content/meshes without ".json" (read once and shared).
template <>
struct FieldReader<std::shared_ptr<const Mesh>> {
  static void Read(std::shared_ptr<const Mesh>& out, const Json& j, ReadContext& ctx);
};

}  // namespace engine
