#pragma once
// The look of one play of a level. The level object carries one; at creation it
// picks one of its palettes at random, sets the scene's fog from it and hands out
// the palette's materials by key to the level's LevelSkinElements; before its
// first frame it paints the follow camera's background (the sky's horizon).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "game/presentation/LevelPalette.h"

class LevelSkin : public engine::Component {
 public:
  // The skin of the current level: set at creation, read empty once that level is gone.
  static inline engine::Ref<LevelSkin> instance;

  const std::vector<engine::Asset<LevelPalette>>& palettes() const { return palettes_; }
  // The palette of this play; null before creation.
  const LevelPalette* palette() const { return palette_; }
  const std::map<std::string, std::vector<std::shared_ptr<engine::Material>>>& materialsDictionary() const {
    return materialsDictionary_;
  }

  // One material of the chosen palette's set for `key`, drawn uniformly from the
  // engine's random source; null, with an error naming the key, when the palette has no
  // such set (the element then keeps the material it has).
  std::shared_ptr<engine::Material> GetMaterial(const std::string& key) const;

  void Awake() override;
  void Start() override;

  static void Properties(engine::PropertyDeclaration<LevelSkin>& s) {
    s.Add("palettes", &LevelSkin::palettes_)
        .Add<std::string>("paletteName", &LevelSkin::paletteName)
        .RuntimeOnly()
        .Probe()
        .Check([](const LevelSkin& skin) -> std::string {
          if (skin.palettes_.empty()) return "a level skin needs at least one palette";
          for (const auto& p : skin.palettes_) {
            if (!p) return "a level skin's palette is empty";
          }
          return "";
        });
  }

 private:
  // The palette's fog, sky and ambient light on the render settings.
  void ApplyLook() const;
  std::string paletteName() const { return palette_ ? palette_->name : std::string(); }

  std::vector<engine::Asset<LevelPalette>> palettes_;
  const LevelPalette* palette_ = nullptr;  // one of palettes_, which keep it alive
  std::map<std::string, std::vector<std::shared_ptr<engine::Material>>> materialsDictionary_;
};
