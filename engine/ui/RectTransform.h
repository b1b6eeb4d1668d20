#pragma once
// The layout rectangle of a UI element: anchors in the parent's rect, a pivot, an
// offset of the pivot from its anchors and a size added to the anchors' span. The
// screen rect follows from the parent chain up to the canvas, so code may move,
// scale or re-anchor an element at any time (the tablet screen adjustments do).

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class RectTransform : public Component {
 public:
  static void Properties(PropertyDeclaration<RectTransform>& s) {
    s.Add("anchorMin", &RectTransform::anchorMin_)
        .Add("anchorMax", &RectTransform::anchorMax_)
        .Add("pivot", &RectTransform::pivot_)
        .Add("anchoredPosition", &RectTransform::anchoredPosition_)
        .Add("sizeDelta", &RectTransform::sizeDelta_);
  }

  const Vec2& anchorMin() const { return anchorMin_; }
  void anchorMin(const Vec2& v) { anchorMin_ = v; }
  const Vec2& anchorMax() const { return anchorMax_; }
  void anchorMax(const Vec2& v) { anchorMax_ = v; }
  const Vec2& pivot() const { return pivot_; }
  void pivot(const Vec2& v) { pivot_ = v; }
  const Vec2& anchoredPosition() const { return anchoredPosition_; }
  void anchoredPosition(const Vec2& v) { anchoredPosition_ = v; }
  const Vec2& sizeDelta() const { return sizeDelta_; }
  void sizeDelta(const Vec2& v) { sizeDelta_ = v; }

  // The layout of `node` inside `parent`: by its RectTransform when it has one,
  // else it fills the parent's rect (a plain grouping object). Node scale applies
  // about the pivot either way.
  static UiLayout ChildLayout(const UiLayout& parent, const Node& node);
  // The layout of `node` as of now, from its canvas down (a node outside any canvas
  // lays out against the whole screen at scale 1).
  static UiLayout Resolve(const Node& node);
  // This element's rect on screen, in pixels.
  ScreenRect GetScreenRect() const { return Resolve(node()).screenRect(); }

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_;
  Vec2 sizeDelta_{100, 100};
};

}  // namespace engine
