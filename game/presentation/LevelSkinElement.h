#pragma once
// A mesh of the level that takes its material from the level's palette, by key.
// Elements form groups so that a whole structure wears one material: the first
// element of a tree to be created claims every unclaimed element of the same key
// below it (itself included) and, before its first frame, draws one material for
// them all. A `forceSingle` element is never claimed: it draws its own, and keeps
// it whatever its ancestors draw.
//
// It recolours `target` and `smrTarget` (with neither, the renderer on its own
// object): their first material slot, or, with `slot` naming a material (a model's
// slots are named by the model's materials: "Stone", "Metal"...), every slot of
// that name, so one element per slot recolours a prop of several materials.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

class LevelSkinElement : public engine::Component {
 public:
  const std::string& colorKey() const { return colorKey_; }
  const std::string& slot() const { return slot_; }
  engine::MeshRenderer* target() const { return target_.get(); }
  engine::SkinnedMeshRenderer* smrTarget() const { return smrTarget_.get(); }
  bool forceSingle() const { return forceSingle_; }
  // For a group root: the elements it colours, itself first.
  const std::vector<engine::Ref<LevelSkinElement>>& children() const { return children_; }
  // The group root that claimed this element, or null.
  LevelSkinElement* parent() const { return parent_.get(); }
  // The material last applied, or null.
  const std::shared_ptr<engine::Material>& material() const { return material_; }

  // Remembers `m` and puts it on the targets' slots; null changes nothing.
  void SetColor(const std::shared_ptr<engine::Material>& m);

  void Awake() override;
  void Start() override;

  static void Properties(engine::PropertyDeclaration<LevelSkinElement>& s);

 private:
  // The slots of `renderer` this element recolours.
  std::vector<int> FindSlots(const engine::Renderer& renderer) const;

  std::string colorKey_;
  std::string slot_;
  engine::Ref<engine::MeshRenderer> target_;
  engine::Ref<engine::SkinnedMeshRenderer> smrTarget_;
  bool forceSingle_ = false;
  // Found at creation, while the slots still wear the model's named materials.
  std::vector<int> meshSlots_, skinnedSlots_;
  bool grouped_ = false;  // created: a root of its own or claimed by one
  std::vector<engine::Ref<LevelSkinElement>> children_;
  engine::Ref<LevelSkinElement> parent_;
  std::shared_ptr<engine::Material> material_;
};
