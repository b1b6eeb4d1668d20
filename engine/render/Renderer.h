#pragma once
// The base of everything drawn in the 3D view: its material slots. sharedMaterial
// is the material as content shares it (changing it changes every renderer using
// it); material() is this renderer's own copy, made on first use, so changes stay
// with this renderer alone.

#include <memory>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
 public:
  // Slot 0.
  const std::shared_ptr<Material>& sharedMaterial() const { return GetSharedMaterial(0); }
  void sharedMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(0, std::move(m)); }
  const std::shared_ptr<Material>& material() { return GetMaterial(0); }
  // Hands this renderer `m` as its own material for slot 0.
  void material(std::shared_ptr<Material> m);

  int materialCount() const { return static_cast<int>(slots_.size()); }
  // Null past the last slot.
  const std::shared_ptr<Material>& GetSharedMaterial(int slot) const;
  // Grows the slots as needed.
  void SetSharedMaterial(int slot, std::shared_ptr<Material> m);
  // This renderer's own copy of the slot's material (a default material for an empty slot).
  const std::shared_ptr<Material>& GetMaterial(int slot);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return slots_; }
  void sharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // Slot 0's main colour ("_Color"), as animation and the inspector address it:
  // "material._Color". Writing it tints this renderer's own copy, never the shared
  // material.
  Color materialColor() const;
  void materialColor(const Color& value) { GetMaterial(0)->color(value); }

 protected:
  std::vector<std::shared_ptr<Material>> slots_;
  std::vector<bool> owned_;  // slot holds this renderer's own instance
};

// The slot fields every renderer reads from content: "materials" (a list) or "material" (slot 0).
template <class R>
void RendererProperties(PropertyDeclaration<R>& s) {
  s.Custom("materials", [](R& r, const Json& j, ReadContext& ctx) {
     std::vector<std::shared_ptr<Material>> list;
     FieldReader<std::vector<std::shared_ptr<Material>>>::Read(list, j, ctx);
     r.sharedMaterials(std::move(list));
   }).Custom("material", [](R& r, const Json& j, ReadContext& ctx) {
    std::shared_ptr<Material> m;
    FieldReader<std::shared_ptr<Material>>::Read(m, j, ctx);
    r.SetSharedMaterial(0, std::move(m));
  });
  s.template Add<Color, Renderer>("material._Color", &Renderer::materialColor, &Renderer::materialColor).RuntimeOnly();
}

}  // namespace engine
