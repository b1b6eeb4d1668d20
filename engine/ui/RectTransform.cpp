/*
 * Computes where a UI element lies on screen from its chain of parents. Resolve climbs to a root
 * canvas or a parentless node, then ChildLayout applies one level at a time on the way back down.
 * Nothing is cached, so a call sees the current values.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

UiLayout RectTransform::ChildLayout(const UiLayout& parent, const Node& node) {
  const Vec3& s = node.localScale();
  UiLayout out;
  out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  const RectTransform* rt = node.sceneObject().GetComponent<RectTransform>();
  if (!rt) {
    out.offset = parent.offset;
    out.localMin = parent.localMin;
    out.localSize = parent.localSize;
    return out;
  }
  const Vec2 boxMin = parent.localMin + Mul(rt->anchorMin_, parent.localSize);
  const Vec2 boxMax = parent.localMin + Mul(rt->anchorMax_, parent.localSize);
  const Vec2 span = boxMax - boxMin;
  // With anchors 0 and 1 in a parent 800 wide, a sizeDelta of -20 gives 780; with equal anchors
  // the span is 0 and sizeDelta is the whole size.
  const Vec2 size = span + rt->sizeDelta_;
  const Vec2 pivotAt = boxMin + Mul(span, rt->pivot_) + rt->anchoredPosition_;
  // The pivot becomes the local origin, so scale leaves it in place. A width of 100 with pivot 0.5
  // puts localMin.x at -50.
  out.offset = parent.ToScreen(pivotAt);
  out.localSize = size;
  out.localMin = {-rt->pivot_.x * size.x, -rt->pivot_.y * size.y};
  return out;
}

UiLayout RectTransform::Resolve(const Node& node) {
  if (const Canvas* canvas = node.sceneObject().GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
    return canvas->RootLayout();
  }
  if (!node.parent()) {
    UiLayout screen;
    const Screen& size = Screen::Of(node.sceneObject().engine());
    screen.localSize = {static_cast<float>(size.width()), static_cast<float>(size.height())};
    return ChildLayout(screen, node);
  }
  return ChildLayout(Resolve(*node.parent()), node);
}

}  // namespace engine
