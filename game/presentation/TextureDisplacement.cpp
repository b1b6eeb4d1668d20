/*
 * Awake settles the renderer and takes its material; Update then advances that material's main
 * texture offset each frame.
 */
#include "game/presentation/TextureDisplacement.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void TextureDisplacement::Awake() {
  if (!target_) target_ = GetComponent<engine::MeshRenderer>();
  if (!target_) {
    engine::Log::Error("TextureDisplacement on '" + sceneObject().name() + "' has no mesh renderer to scroll");
    enabled(false);
    return;
  }
  material_ = target_->material();
}

void TextureDisplacement::Update() {
  if (!material_) return;
  // The running offset lives in the material itself: 0.5 units per second over a 0.02 s frame adds
  // 0.01.
  material_->SetTextureOffset(engine::Material::kMainTex, material_->GetTextureOffset(engine::Material::kMainTex) +
                                                              displacement_ * engine::Time::deltaTime());
}
