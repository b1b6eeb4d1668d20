#pragma once
// Named physics and render layers (up to 32) and masks over them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

class Layers {
 public:
  static constexpr int kMaxLayers = 32;
  // -1 when there is no layer of that name.
  static int NameToLayer(const std::string& name);
  static const std::string& LayerToName(int layer);
  // Replaces the table (from content); index = layer number.
  static void Define(const std::vector<std::string>& names);
  static const std::vector<std::string>& names();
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
