#pragma once
// Model files under content/meshes (glTF binaries) are read by a module that knows
// their format; the content library only knows this interface. The app gives the
// library one importer per file extension at start-up.
//
// A model builds its node tree under an object that names it ("model": "player"),
// and hands out the named parts of its file that asset fields refer to with
// "meshes/player.glb#Run" (its animations).

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class ComponentRegistry;
class Engine;
class Scene;
class SceneObject;

class ImportedModel {
 public:
  virtual ~ImportedModel() = default;
  // Builds the file's nodes, with their names, poses and renderers, as children of
  // `root` in `scene`; every object made is appended to `made`, parents first.
  virtual void Build(Engine& engine, SceneObject& root, Scene& scene, std::vector<SceneObject*>& made) const = 0;
  // The part of type `type` named `name`, or null when the file has none.
  virtual std::shared_ptr<const void> Part(const std::type_info& type, const std::string& name) const = 0;
  // The names of the parts of type `type`, for an error that says what there is.
  virtual std::vector<std::string> PartNames(const std::type_info& type) const = 0;
};

class ModelImporter {
 public:
  virtual ~ModelImporter() = default;
  // Reads `file`; a bad file throws ContentError naming it and what is wrong.
  virtual std::shared_ptr<const ImportedModel> Import(const std::filesystem::path& file,
                                                     const ComponentRegistry& registry) const = 0;
};

}  // namespace engine
