// The committed palettes against the committed content: every key a scene or
// template gives a LevelSkinElement is in every palette a LevelSkin may draw, so
// no play of a level meets a mesh its palette cannot dress.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameComponents.h"
#include "game/presentation/LevelPalette.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(TITANS_SOURCE_DIR) / "content";

// Walks an object and its children (and a components list) for the skin's fields.
void Collect(const engine::Json& object, const std::string& file, std::map<std::string, std::string>& keys,
             std::set<std::string>& palettes) {
  if (!object.is_object()) return;
  for (const engine::Json& c : object.value("components", engine::Json::array())) {
    const std::string type = c.value("type", "");
    if (type == "LevelSkinElement") keys.emplace(c.value("colorKey", ""), file + ": " + object.value("name", "?"));
    if (type == "LevelSkin") {
      for (const engine::Json& p : c.value("palettes", engine::Json::array())) palettes.insert(p.get<std::string>());
    }
  }
  for (const engine::Json& child : object.value("children", engine::Json::array())) Collect(child, file, keys, palettes);
}

TEST(LevelPalettesContentTest, EveryPaletteOfTheLevelDressesEveryKeyTheContentUses) {
  engine::ComponentRegistry registry;
  RegisterGameComponents(registry);
  engine::ContentLibrary library(kContent, registry);

  std::map<std::string, std::string> keys;  // key -> where it is first used
  std::set<std::string> palettes;
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& entry : fs::directory_iterator(kContent / folder)) {
      const std::string relative = std::string(folder) + "/" + entry.path().filename().string();
      const engine::Json& json = library.File(relative);
      for (const engine::Json& object : json.value("objects", engine::Json::array())) {
        Collect(object, relative, keys, palettes);
      }
      Collect(json, relative, keys, palettes);
    }
  }
  ASSERT_GE(palettes.size(), 5u) << "the level draws from the committed palettes";
  ASSERT_FALSE(keys.empty());

  for (const std::string& path : palettes) {
    engine::ReadContext ctx;
    ctx.library = &library;
    const auto palette = library.LoadAsset<LevelPalette>(path, ctx);
    for (const auto& [key, where] : keys) {
      EXPECT_NE(palette->Find(key), nullptr) << path << " has no set for '" << key << "' (used by " << where << ")";
    }
  }
}

}  // namespace
