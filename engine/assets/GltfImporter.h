#pragma once
// Reads glTF 2.0 files (.glb, and .gltf with its buffers) into model assets.
//
// glTF is right-handed (+y up, +z forward, -x right); the engine is left-handed
// (x right). Everything is mirrored across x on the way in: positions, normals
// and translations negate x, rotations (x, y, z, w) become (x, -y, -z, w), bind
// matrices become S*M*S with S = diag(-1, 1, 1), and each triangle's winding is
// reversed so its front still faces out. A character made facing glTF's +z so
// faces our +z (forward), its right side at +x.
//
// Material colours are glTF's linear factors, written out for our gamma-space
// shading; base-colour textures are not imported yet. Morph targets are ignored.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/ModelAsset.h"
#include "engine/content/ModelImporter.h"
#include "engine/render/RenderList.h"

namespace engine {

class ContentLibrary;

class GltfImporter : public ModelImporter {
 public:
  // The renderer skins with at most this many bones per mesh.
  static constexpr size_t kMaxBonesPerSkin = kMaxSkinBones;
  // A file larger than this is refused rather than read.
  static constexpr size_t kMaxFileBytes = size_t{256} << 20;

  std::shared_ptr<const ImportedModel> Import(const std::filesystem::path& file,
                                             const ComponentRegistry& registry) const override;
  // Reads a file's bytes (binary or JSON glTF); throws ContentError naming `file`.
  static std::shared_ptr<ModelAsset> Read(const std::string& bytes, const std::string& file,
                                          const ComponentRegistry& registry);
};

// Gives the library the glTF importer for ".glb" and ".gltf" files.
void AddModelImporters(ContentLibrary& library);

}  // namespace engine
