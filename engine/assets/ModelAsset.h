#pragma once
// A model file as the engine keeps it: its node tree (parents before children),
// the meshes and material slots on its nodes, the skins binding meshes to bone
// nodes, and its animations as clips. Read once and shared by every object that
// names it; building it makes the nodes as scene objects with their renderers.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/content/ModelImporter.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class ModelAsset : public ImportedModel {
 public:
  struct Node {
    std::string name;
    int parent = -1;  // an index into nodes, or -1 under the model's object
    Vec3 position;
    Quat rotation = Quat::identity();
    Vec3 scale = Vec3::one();
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;  // one slot per submesh
    // A skinned mesh: the bone nodes (indices into nodes) in the mesh's bone order.
    std::vector<int> bones;
    int rootBone = -1;
  };

  std::vector<Node> nodes;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;

  void Build(Engine& engine, SceneObject& root, Scene& scene, std::vector<SceneObject*>& made) const override;
  std::shared_ptr<const void> Part(const std::type_info& type, const std::string& name) const override;
  std::vector<std::string> PartNames(const std::type_info& type) const override;
};

}  // namespace engine
