#pragma once
// One look of a level: the fog and sky colours and, by key ("stone", "wood"...),
// the materials the level's meshes may wear. A content asset under
// assets/palettes, shared by the levels that list it.
//   {"name": "Dusk", "fogColor": "#e0a080", "skyColor": "#f0b090", "skyTopColor": "#40406a",
//    "sunColor": "#ffc890", "ambientLight": "#8a7090", "groundAmbient": "#604838",
//    "materials": [{"key": "stone", "materials": [{"color": "#a08070"}, "materials/Sandstone"]}]}
// The light's colours are optional: what a palette leaves out stays as the scene set it.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

struct LevelColor {
  std::string key;
  std::vector<std::shared_ptr<engine::Material>> materials;

  static void Properties(engine::PropertyDeclaration<LevelColor>& s) {
    s.Add("key", &LevelColor::key)
        .Add("materials", &LevelColor::materials)
        .Check([](const LevelColor& c) -> std::string {
          if (c.key.empty()) return "a material set needs a key";
          if (c.materials.empty()) return "the set '" + c.key + "' has no materials to choose from";
          for (const auto& m : c.materials) {
            if (!m) return "the set '" + c.key + "' holds an empty material";
          }
          return "";
        });
  }
};

// A colour a palette may leave to the scene.
struct PaletteColor {
  bool set = false;
  engine::Color value;
};

struct LevelPalette {
  // Shown in the log when the palette is chosen.
  std::string name;
  // The fog where the scene has no sky; under the gradient sky the far ground
  // fades into the horizon, which is `skyColor`.
  engine::Color fogColor{0.5f, 0.5f, 0.5f, 1};
  // The camera's background: the sky's horizon.
  engine::Color skyColor{0.19f, 0.30f, 0.47f, 1};
  // The sky overhead.
  PaletteColor skyTopColor;
  // The sun's colour (its intensity stays the scene's) and the ambient light from
  // above and from below.
  PaletteColor sunColor;
  PaletteColor ambientLight;
  PaletteColor groundAmbient;
  std::vector<LevelColor> materials;

  // The set of `key`, or null.
  const LevelColor* Find(const std::string& key) const;

  static auto OptionalColor(PaletteColor LevelPalette::*field) {
    return [field](LevelPalette& p, const engine::Json& j, engine::ReadContext& ctx) {
      engine::FieldReader<engine::Color>::Read((p.*field).value, j, ctx);
      (p.*field).set = true;
    };
  }

  static void Properties(engine::PropertyDeclaration<LevelPalette>& s) {
    s.Add("name", &LevelPalette::name)
        .Add("fogColor", &LevelPalette::fogColor)
        .Add("skyColor", &LevelPalette::skyColor)
        .Custom("skyTopColor", OptionalColor(&LevelPalette::skyTopColor))
        .Custom("sunColor", OptionalColor(&LevelPalette::sunColor))
        .Custom("ambientLight", OptionalColor(&LevelPalette::ambientLight))
        .Custom("groundAmbient", OptionalColor(&LevelPalette::groundAmbient))
        .Add("materials", &LevelPalette::materials)
        .Check([](const LevelPalette& p) -> std::string {
          for (size_t i = 0; i < p.materials.size(); ++i) {
            for (size_t k = 0; k < i; ++k) {
              if (p.materials[k].key == p.materials[i].key)
                return "the key '" + p.materials[i].key + "' is there twice";
            }
          }
          return "";
        });
  }
};
