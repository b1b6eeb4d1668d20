#pragma once
// Named physics and render layers (up to 32) and masks over them. Each engine has
// its own table: the built-in names until content defines its own.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

class LayerTable {
 public:
  static constexpr int kMaxLayers = 32;
  LayerTable();
  // -1 when there is no layer of that name.
  int NameToLayer(const std::string& name) const;
  const std::string& LayerToName(int layer) const;
  // Replaces the table (from content); index = layer number.
  void Define(const std::vector<std::string>& names);
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// The running engine's layers; the built-in names when no engine runs (a tool).
class Layers {
 public:
  static constexpr int kMaxLayers = LayerTable::kMaxLayers;
  static int NameToLayer(const std::string& name);
  static const std::string& LayerToName(int layer);
};

struct LayerMask {
  std::uint32_t value = 0;
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}
  static constexpr LayerMask All() { return LayerMask(0xffffffffu); }
  // Unknown names are left out.
  static LayerMask GetMask(std::initializer_list<const char*> names);
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  constexpr bool operator==(const LayerMask& o) const { return value == o.value; }
};

}  // namespace engine
