#include "game/presentation/LevelSkin.h"

#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderModule.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraSubject.h"

void LevelSkin::Awake() {
  instance = engine::Ref<LevelSkin>(this);
  if (palettes_.empty()) return;  // refused at load; a skin made in code may still lack them
  palette_ = palettes_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(palettes_.size())))].get();
  materialsDictionary_.clear();
  for (const LevelColor& set : palette_->materials) materialsDictionary_[set.key] = set.materials;
  engine::Log::Info("Level palette: " + palette_->name);

  ApplyLook();
}

void LevelSkin::Start() {
  // Again: a SceneRenderSettings created after this skin in the same load wrote the
  // scene's own look over the palette's.
  ApplyLook();
  // The sun is enabled by now, wherever it stands in the scene.
  if (palette_ && palette_->sunColor.set) {
    if (engine::Light* sun = engine::Light::main()) sun->color(palette_->sunColor.value);
  }
  // The sky belongs to the camera that follows the player; a level without a
  // player (a menu's backdrop, a test scene) keeps its cameras as they are.
  if (!palette_ || !engine::FindFirstObjectOfType<CameraSubject>()) return;
  const CameraController* rig = engine::FindFirstObjectOfType<CameraController>();
  if (rig && rig->cam()) rig->cam()->backgroundColor(palette_->skyColor);
}

void LevelSkin::ApplyLook() const {
  if (!palette_) return;
  // A run without a renderer draws nothing, so there is no look to set.
  if (engine::RenderModule* render = engine::RenderModule::Of(sceneObject().engine())) {
    engine::RenderSettings& look = render->settings();
    look.fogColor = palette_->fogColor;
    if (palette_->skyTopColor.set) look.skyColor = palette_->skyTopColor.value;
    if (palette_->ambientLight.set) look.ambientLight = palette_->ambientLight.value;
    if (palette_->groundAmbient.set) look.groundAmbient = palette_->groundAmbient.value;
  }
}

std::shared_ptr<engine::Material> LevelSkin::GetMaterial(const std::string& key) const {
  const auto it = materialsDictionary_.find(key);
  if (it == materialsDictionary_.end() || it->second.empty()) {
    engine::Log::Error("LevelSkin on '" + sceneObject().name() + "': the palette '" + paletteName() +
                       "' has no materials for the key '" + key + "'");
    return nullptr;
  }
  const auto& set = it->second;
  return set[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(set.size())))];
}
