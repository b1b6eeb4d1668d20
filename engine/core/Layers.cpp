#include "engine/core/Layers.h"

namespace engine {

namespace {
std::vector<std::string>& Table() {
  static std::vector<std::string> names = {"Default", "TransparentFX", "Ignore Raycast", "Solid", "Water", "UI",
                                           "Player",  "Item",          "Hitbox",         "Hurtbox", "Titan"};
  return names;
}
const std::string kEmpty;
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  const auto& t = Table();
  for (size_t i = 0; i < t.size(); ++i) {
    if (!t[i].empty() && t[i] == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  const auto& t = Table();
  return layer >= 0 && layer < static_cast<int>(t.size()) ? t[static_cast<size_t>(layer)] : kEmpty;
}

void Layers::Define(const std::vector<std::string>& names) {
  Table() = names;
  if (Table().size() > kMaxLayers) Table().resize(kMaxLayers);
}

const std::vector<std::string>& Layers::names() { return Table(); }

LayerMask LayerMask::GetMask(std::initializer_list<const char*> names) {
  LayerMask m;
  for (const char* n : names) {
    const int l = Layers::NameToLayer(n);
    if (l >= 0) m.value |= 1u << l;
  }
  return m;
}

}  // namespace engine
