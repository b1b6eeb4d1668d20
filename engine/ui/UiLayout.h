#pragma once
// Where a UI element sits on screen: its rect in its own local units (pivot at the
// origin) and the scale and offset that take local units to screen pixels. Scale
// carries the canvas scale and every ancestor's node scale, so an animated "pop"
// scales a whole subtree about its pivot.

#include <algorithm>

#include "engine/math/Vec3.h"

namespace engine {

// An axis-aligned rect in screen pixels, y up from the bottom edge.
struct ScreenRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  Vec2 center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
  // Edges included, so a tap on the border of a button still counts.
  bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

struct UiLayout {
  Vec2 offset;       // screen position of the local origin (the pivot)
  Vec2 scale{1, 1};  // screen pixels per local unit
  Vec2 localMin;     // bottom-left corner of the rect, local units
  Vec2 localSize;    // width and height, local units

  Vec2 ToScreen(Vec2 local) const { return {offset.x + scale.x * local.x, offset.y + scale.y * local.y}; }
  ScreenRect screenRect() const {
    const Vec2 a = ToScreen(localMin);
    const Vec2 b = ToScreen(localMin + localSize);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
};

}  // namespace engine
