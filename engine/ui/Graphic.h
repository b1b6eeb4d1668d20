#pragma once
// The base of every UI element that draws: a colour and whether it catches taps.
// The canvas lays the element out and asks it to append its triangles.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/UiLayout.h"

namespace engine {

// What a graphic needs to draw itself this frame.
struct UiDrawContext {
  DrawList2D& list;
  UiLayout layout;     // the element's own rect
  float alpha = 1.0f;  // the product of the canvas groups above it
  float canvasScale = 1.0f;
};

class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void color(const Color& c) { color_ = c; }
  // Only raycast targets are hit by taps (and so block what is behind them).
  bool raycastTarget() const { return raycastTarget_; }
  void raycastTarget(bool v) { raycastTarget_ = v; }

  virtual void Populate(const UiDrawContext& ctx) = 0;

 protected:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
};

}  // namespace engine
