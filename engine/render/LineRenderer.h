#pragma once
// A line strip through a list of points (the hook's rope), drawn as a ribbon of
// camera-facing quads whose width and colour run from the start to the end.

#include <vector>

#include "engine/core/LiveComponents.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void positionCount(int n) { positions_.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
  // Out-of-range indices are ignored (reads give zero).
  void SetPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
  }
  Vec3 GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vec3{};
  }
  void SetPositions(const std::vector<Vec3>& points) { positions_ = points; }
  const std::vector<Vec3>& positions() const { return positions_; }

  float startWidth() const { return startWidth_; }
  void startWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void endWidth(float w) { endWidth_ = w; }
  float widthMultiplier() const { return widthMultiplier_; }
  void widthMultiplier(float w) { widthMultiplier_ = w; }
  const Color& startColor() const { return startColor_; }
  void startColor(const Color& c) { startColor_ = c; }
  const Color& endColor() const { return endColor_; }
  void endColor(const Color& c) { endColor_ = c; }
  // Points are world positions, or local to the node when false.
  bool useWorldSpace() const { return useWorldSpace_; }
  void useWorldSpace(bool v) { useWorldSpace_ = v; }

  void OnEnable() override { liveComponents().Add(this); }
  void OnDisable() override { liveComponents().Remove(this); }

  static void Properties(PropertyDeclaration<LineRenderer>& s) {
    RendererProperties(s);
    s.Add("positions", &LineRenderer::positions_)
        .Add("startWidth", &LineRenderer::startWidth_)
        .Add("endWidth", &LineRenderer::endWidth_)
        .Add("widthMultiplier", &LineRenderer::widthMultiplier_)
        .Add("startColor", &LineRenderer::startColor_)
        .Add("endColor", &LineRenderer::endColor_)
        .Add("useWorldSpace", &LineRenderer::useWorldSpace_);
  }

 private:
  std::vector<Vec3> positions_;
  float startWidth_ = 0.1f;
  float endWidth_ = 0.1f;
  float widthMultiplier_ = 1.0f;
  Color startColor_ = Color::white();
  Color endColor_ = Color::white();
  bool useWorldSpace_ = true;
};

}  // namespace engine
