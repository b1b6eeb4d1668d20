#pragma once
// The root of a screen-space UI: its descendants with RectTransforms are laid out
// over the whole screen, scaled from a reference resolution so one layout fits
// phones and desktops alike. Higher sortingOrder draws on top and takes taps first.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/LiveComponents.h"
#include "engine/math/Vec3.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Canvas : public Component {
 public:
  // FitInside scales the whole reference area to fit the screen, whichever way the
  // screen is turned: one layout serves a portrait phone and a landscape window.
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, FitInside };
  friend constexpr auto EnumNamesOf(ScaleMode) {
    return engine::EnumNames<ScaleMode>({{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                         {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                                         {"FitInside", ScaleMode::FitInside}});
  }

  static void Properties(PropertyDeclaration<Canvas>& s) {
    s.Add("scaleMode", &Canvas::scaleMode_)
        .Add("referenceResolution", &Canvas::referenceResolution_).Above(0)
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight_).Range(0, 1)
        .Add("scaleFactor", &Canvas::scaleFactor_).Above(0)
        .Add("sortingOrder", &Canvas::sortingOrder_);
  }

  ScaleMode scaleMode() const { return scaleMode_; }
  void scaleMode(ScaleMode v) { scaleMode_ = v; }
  const Vec2& referenceResolution() const { return referenceResolution_; }
  void referenceResolution(const Vec2& v) { referenceResolution_ = v; }
  // 0 matches the screen's width to the reference width, 1 its height, between
  // blends the two on a log scale (so 0.5 treats halving and doubling alike).
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void matchWidthOrHeight(float v) { matchWidthOrHeight_ = v; }
  // The fixed factor of ConstantPixelSize.
  float scaleFactor() const { return scaleFactor_; }
  void scaleFactor(float v) { scaleFactor_ = v; }
  int sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int v) { sortingOrder_ = v; }

  // Screen pixels per canvas unit for the current screen size.
  float ScreenScale() const;
  static float ScreenScale(ScaleMode mode, Vec2 reference, float match, float constantFactor, int screenWidth,
                           int screenHeight);
  // The canvas's own rect: the whole screen, in canvas units.
  UiLayout RootLayout() const;
  // A canvas nested in another canvas is laid out as part of that one.
  bool isRootCanvas() const;

  void OnEnable() override { liveComponents().Add(this); }
  void OnDisable() override { liveComponents().Remove(this); }

 private:
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution_{1080, 1920};
  float matchWidthOrHeight_ = 0.5f;
  float scaleFactor_ = 1.0f;
  int sortingOrder_ = 0;
};

}  // namespace engine
