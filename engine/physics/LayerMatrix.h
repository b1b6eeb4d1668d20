#pragma once
// The collision matrix: which pairs of the 32 layers touch and report contacts. Every
// pair collides until told otherwise; layers outside the 32 collide with everything.

#include <array>
#include <cstdint>

#include "engine/core/Layers.h"

namespace engine::detail {

class LayerMatrix {
 public:
  LayerMatrix() { rows_.fill(0xffffffffu); }

  bool Collide(int a, int b) const {
    if (!InRange(a) || !InRange(b)) return true;
    return (rows_[a] & (1u << b)) != 0;
  }
  void Ignore(int a, int b, bool ignore) {
    if (!InRange(a) || !InRange(b)) return;
    Set(a, b, ignore);
    Set(b, a, ignore);
  }
  // The layers that `layer` collides with.
  LayerMask MaskOf(int layer) const { return InRange(layer) ? LayerMask(rows_[layer]) : LayerMask::All(); }

 private:
  static bool InRange(int layer) { return layer >= 0 && layer < 32; }
  void Set(int a, int b, bool ignore) {
    if (ignore) {
      rows_[a] &= ~(1u << b);
    } else {
      rows_[a] |= 1u << b;
    }
  }

  std::array<std::uint32_t, 32> rows_{};  // bit b of row a: layers a and b collide
};

}  // namespace engine::detail
