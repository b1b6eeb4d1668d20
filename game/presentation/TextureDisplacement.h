#pragma once
// Scrolls a renderer's main texture (water, conveyor belts, clouds). It scrolls the
// renderer's own material instance, so other renderers sharing the material stay still.

#include <memory>

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

class TextureDisplacement : public engine::Component {
 public:
  engine::MeshRenderer* target() const { return target_.get(); }
  // Texture units per second.
  const engine::Vec2& displacement() const { return displacement_; }
  void displacement(const engine::Vec2& value) { displacement_ = value; }
  // The renderer's own material, taken at creation; null when there was no renderer.
  const std::shared_ptr<engine::Material>& material() const { return material_; }

  void Awake() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<TextureDisplacement>& s) {
    s.Add("target", &TextureDisplacement::target_).Add("displacement", &TextureDisplacement::displacement_);
  }

 private:
  engine::Ref<engine::MeshRenderer> target_;
  engine::Vec2 displacement_;
  std::shared_ptr<engine::Material> material_;
};
