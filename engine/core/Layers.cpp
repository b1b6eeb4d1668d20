/*
 * Maps layer names to numbers and back, a layer's number being its index in the table. The static
 * lookups choose the table on each call, so a mask from GetMask keeps its bits when Define later
 * reorders the names.
 */
#include "engine/core/Layers.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
// LayerToName returns a reference, so its out-of-range result must outlive the call.
const std::string kEmpty;

const LayerTable& RunningTable() {
  static const LayerTable builtIn;  // never changes: a tool without an engine reads these
  return Engine::HasCurrent() ? Engine::Current().layers() : builtIn;
}
}  // namespace

LayerTable::LayerTable()
    : names_{"Default", "TransparentFX", "Ignore Raycast", "Solid",  "Water", "UI",
             "Player",  "Item",          "Hitbox",         "Hurtbox", "Titan"} {}

int LayerTable::NameToLayer(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    // An unnamed slot never matches, so looking up an empty name gives -1.
    if (!names_[i].empty() && names_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
  return layer >= 0 && layer < static_cast<int>(names_.size()) ? names_[static_cast<size_t>(layer)] : kEmpty;
}

void LayerTable::Define(const std::vector<std::string>& names) {
  names_ = names;
  // Keeps every index within the 32 bits of a LayerMask.
  if (names_.size() > kMaxLayers) names_.resize(kMaxLayers);
}

int Layers::NameToLayer(const std::string& name) { return RunningTable().NameToLayer(name); }

const std::string& Layers::LayerToName(int layer) { return RunningTable().LayerToName(layer); }

LayerMask LayerMask::GetMask(std::initializer_list<const char*> names) {
  LayerMask m;
  for (const char* n : names) {
    const int l = Layers::NameToLayer(n);
    // Shifting by -1 would be undefined; built-in "Water", index 4, sets 0x10.
    if (l >= 0) m.value |= 1u << l;
  }
  return m;
}

}  // namespace engine
