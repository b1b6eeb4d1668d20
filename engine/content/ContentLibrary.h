#pragma once
// The game's content folder: scenes, object templates and tuning assets as JSON.
// Files are parsed once and cached; scenes and templates are built into the
// engine with every field type-checked and every reference resolved, or not at all.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "engine/content/ModelImporter.h"
#include "engine/core/ObjectFactory.h"

namespace engine {

class ContentLibrary : public ObjectFactory {
 public:
  ContentLibrary(std::filesystem::path root, const ComponentRegistry& registry);

  const std::filesystem::path& root() const { return root_; }
  const ComponentRegistry& registry() const { return registry_; }
  // The parsed JSON of a file under the content root, read once.
  const Json& File(const std::string& relativePath);
  bool Exists(const std::string& relativePath) const;

  bool HasScene(const std::string& name) const override;
  bool HasTemplate(const std::string& name) const override;
  void BuildScene(Engine& engine, const std::string& name, Scene& scene) override;
  SceneObject& BuildTemplate(Engine& engine, const std::string& name, Scene& scene, Node* parent,
                             const Vec3& position, const Quat& rotation) override;

  // Builds every scene and template once and throws them away unrun, so that bad
  // content stops the game before it starts rather than halfway through.
  void ValidateAll(Engine& engine);
  // Refuses content that lacks a scene or template the code loads by name.
  void Require(const std::vector<std::string>& scenes, const std::vector<std::string>& templates) const;
  // Reads the layer names from settings/layers.json when the file exists.
  void LoadLayers(LayerTable& layers);

  // A file read once per library and shared by everything that names it (mesh
  // files, images), kept beside the assets under `key`; `read` makes it the first time.
  template <class T, class Read>
  std::shared_ptr<const T> Shared(const std::string& key, Read read) {
    auto it = assets_.find(key);
    if (it != assets_.end()) return std::static_pointer_cast<const T>(it->second);
    std::shared_ptr<const T> value = read();
    assets_[key] = value;
    return value;
  }

  // Model files (content/meshes/NAME.EXT) are read by the importer given for their
  // extension; the extensions are tried in the order they were given.
  void AddImporter(std::string extension, std::shared_ptr<const ModelImporter> importer);
  // The model content names "NAME" (the object key "model"), read once and shared.
  std::shared_ptr<const ImportedModel> Model(const std::string& name, const ContentLocation& from);

  // An asset under content/assets ("animators/Player"), or a part of a model file
  // ("meshes/player.glb#Run": the file's animation "Run").
  template <class T>
  std::shared_ptr<const T> LoadAsset(const std::string& path, ReadContext& from) {
    auto it = assets_.find(path);
    if (it != assets_.end()) return std::static_pointer_cast<const T>(it->second);
    if (path.find('#') != std::string::npos) {
      auto part = std::static_pointer_cast<const T>(ModelPart(path, typeid(T), from.where));
      assets_[path] = part;
      return part;
    }
    const std::string file = "assets/" + path + ".json";
    if (!Exists(file)) from.Fail("no asset '" + path + "' (looked for " + (root_ / file).string() + ")");
    ReadContext ctx;
    ctx.where.file = (root_ / file).string();
    ctx.library = this;
    auto value = std::make_shared<T>();
    FieldReader<T>::Read(*value, File(file), ctx);
    assets_[path] = value;
    return value;
  }

 // Scene and template names are plain file names: no folders, no "..".
  static bool IsContentName(const std::string& name);

  // Objects inside one another, counting through template instances.
  static constexpr int kMaxObjectDepth = 64;

 private:
  struct Build;
  class DepthGuard;
  // Builds an object, or, given `extend`, adds the JSON's fields to that model-made node.
  SceneObject& BuildObject(Engine& engine, const Json& objectJson, Scene& scene, Node* parent, const std::string& parentPath,
                           Build& build, SceneObject* extend = nullptr);
  // The component of `entry`'s class among the object's first `madeCount` (what a
  // template or model made), which an entry of that type changes; null when none.
  Component* MadeComponent(SceneObject& obj, size_t madeCount, const ComponentRegistry::Entry& entry,
                           ReadContext& ctx) const;
  // The object among `made` (and below, for a path "A/B") that a children entry
  // named `name` extends; null for a plain name that matches none.
  static SceneObject* MadeChild(const std::vector<Node*>& made, const std::string& name, ReadContext& ctx);
  // One instance of a template; the caller applies its own name, pose and flags.
  SceneObject& BuildTemplateInto(Engine& engine, const std::string& name, Scene& scene, Node* parent,
                                 const ContentLocation& from);
  void ResolveReferences(Build& build);
  // Builds the model an object names: the file's nodes become its children.
  void BuildModel(Engine& engine, const Json& objectJson, SceneObject& obj, Scene& scene,
                  ReadContext& ctx);
  std::shared_ptr<const void> ModelPart(const std::string& path, const std::type_info& type,
                                        const ContentLocation& from);
  std::shared_ptr<const ImportedModel> ModelFile(const std::string& relativePath, const ModelImporter& importer,
                                                 const ContentLocation& from);

  std::filesystem::path root_;
  const ComponentRegistry& registry_;
  std::unordered_map<std::string, std::unique_ptr<Json>> files_;
  std::unordered_map<std::string, std::shared_ptr<const void>> assets_;
  std::vector<std::pair<std::string, std::shared_ptr<const ModelImporter>>> importers_;
  // The templates being built, outermost first, to refuse a template inside itself.
  std::vector<std::string> templateChain_;
  int objectDepth_ = 0;
};

}  // namespace engine
