/*
 * Turns the stored node list into live scene objects and hands out the model's clips. Build goes
 * over the nodes twice, first to create and parent one object per node, then to add renderers and
 * bones; both passes find objects through `made`. Part and PartNames answer for AnimationClip
 * alone.
 */
#include "engine/assets/ModelAsset.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void ModelAsset::Build(Engine& engine, SceneObject& root, Scene& scene, std::vector<SceneObject*>& made) const {
  // `made` may already hold other objects, so node i is made[first + i]: with 3 there on entry,
  // node 2 is made[5].
  const size_t first = made.size();
  for (const Node& n : nodes) {
    SceneObject& obj = engine.CreateObject(n.name, &scene);
    // Parents must come before their children in `nodes`, or this would index past what has been
    // pushed so far.
    obj.node().SetParent(n.parent < 0 ? &root.node() : &made[first + static_cast<size_t>(n.parent)]->node(), false);
    obj.node().localPosition(n.position);
    obj.node().localRotation(n.rotation);
    obj.node().localScale(n.scale);
    made.push_back(&obj);
  }
  // Renderers once every node exists, as a skin's bones may come after its mesh.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (!n.mesh) continue;
    SceneObject& obj = *made[first + i];
    if (n.bones.empty()) {
      auto& r = obj.AddComponent<MeshRenderer>();
      r.sharedMesh(n.mesh);
      r.sharedMaterials(n.materials);
      continue;
    }
    auto& r = obj.AddComponent<SkinnedMeshRenderer>();
    r.sharedMesh(n.mesh);
    r.sharedMaterials(n.materials);
    std::vector<Ref<engine::Node>> bones;
    bones.reserve(n.bones.size());
    for (int b : n.bones) bones.emplace_back(made[first + static_cast<size_t>(b)]->node());
    r.bones(std::move(bones));
    if (n.rootBone >= 0) r.rootBone(Ref<engine::Node>(made[first + static_cast<size_t>(n.rootBone)]->node()));
  }
}

std::shared_ptr<const void> ModelAsset::Part(const std::type_info& type, const std::string& name) const {
  // The result is an untyped pointer, so any other type has to be turned away here.
  if (type != typeid(AnimationClip)) return nullptr;
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : it->second;
}

std::vector<std::string> ModelAsset::PartNames(const std::type_info& type) const {
  std::vector<std::string> names;
  if (type != typeid(AnimationClip)) return names;
  for (const auto& [name, clip] : clips) names.push_back(name);
  return names;
}

}  // namespace engine
