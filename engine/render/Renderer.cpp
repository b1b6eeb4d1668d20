/*
 * Keeps the material slots and, at the same index, a flag for whether the slot holds this
 * renderer's own copy. Setting a shared material clears the flag, and GetMaterial copies when it
 * is clear.
 */
#include "engine/render/Renderer.h"

namespace engine {

namespace {
const std::shared_ptr<Material> kNoMaterial;
}

void Renderer::material(std::shared_ptr<Material> m) {
  SetSharedMaterial(0, std::move(m));
  // Must follow SetSharedMaterial, which clears the flag; otherwise the next GetMaterial would
  // copy `m`.
  owned_[0] = true;
}

const std::shared_ptr<Material>& Renderer::GetSharedMaterial(int slot) const {
  return slot >= 0 && slot < materialCount() ? slots_[static_cast<size_t>(slot)] : kNoMaterial;
}

void Renderer::SetSharedMaterial(int slot, std::shared_ptr<Material> m) {
  if (slot < 0) return;
  const auto i = static_cast<size_t>(slot);
  if (i >= slots_.size()) {
    slots_.resize(i + 1);
    owned_.resize(i + 1, false);
  }
  slots_[i] = std::move(m);
  owned_[i] = false;
}

const std::shared_ptr<Material>& Renderer::GetMaterial(int slot) {
  if (slot < 0) return kNoMaterial;
  const auto i = static_cast<size_t>(slot);
  if (i >= slots_.size() || !owned_[i]) {
    const std::shared_ptr<Material>& shared = GetSharedMaterial(slot);
    auto copy = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
    // This also grows the slots: asking for slot 2 of a renderer with one slot leaves three, with
    // slot 1 empty.
    SetSharedMaterial(slot, std::move(copy));
    owned_[i] = true;
  }
  return slots_[i];
}

Color Renderer::materialColor() const {
  const std::shared_ptr<Material>& m = GetSharedMaterial(0);
  // An empty slot draws with a default material, which is white.
  return m ? m->color() : Color::white();
}

void Renderer::sharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  slots_ = std::move(materials);
  owned_.assign(slots_.size(), false);
}

}  // namespace engine
