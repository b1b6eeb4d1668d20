#pragma once
// The game's committed content folder, read with the game's components and the
// glTF importer, as the game reads it.

#include <filesystem>
#include <memory>

#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameComponents.h"

namespace testing_support {

inline std::unique_ptr<engine::ContentLibrary> GameContentLibrary(engine::ComponentRegistry& registry) {
  RegisterGameComponents(registry);
  auto library =
      std::make_unique<engine::ContentLibrary>(std::filesystem::path(TITANS_SOURCE_DIR) / "content", registry);
  engine::AddModelImporters(*library);
  return library;
}

}  // namespace testing_support
