#pragma once
// A UI picture: a sprite or a plain colour over its rect, drawn whole or filled
// by a fraction (a bar that grows horizontally or vertically, or a clock-like
// sweep for countdown circles). The fill fraction is always kept within 0..1.

#include "engine/content/PropertyTable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  // In content "imageType": "type" names the component itself there.
  enum class Type { Simple, Filled };
  friend constexpr auto EnumNamesOf(Type) {
    return engine::EnumNames<Type>({{"Simple", Type::Simple}, {"Filled", Type::Filled}});
  }
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  friend constexpr auto EnumNamesOf(FillMethod) {
    return engine::EnumNames<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                                          {"Vertical", FillMethod::Vertical},
                                          {"Radial360", FillMethod::Radial360}});
  }
  // Where the fill starts: Horizontal uses Left/Right, Vertical Bottom/Top, and
  // Radial360 any of the four edges' midpoints.
  enum class FillOrigin { Bottom, Right, Top, Left };
  friend constexpr auto EnumNamesOf(FillOrigin) {
    return engine::EnumNames<FillOrigin>({{"Bottom", FillOrigin::Bottom},
                                          {"Right", FillOrigin::Right},
                                          {"Top", FillOrigin::Top},
                                          {"Left", FillOrigin::Left}});
  }

  static void Properties(PropertyDeclaration<Image>& s);

  const Sprite& sprite() const { return sprite_; }
  void sprite(Sprite v) { sprite_ = std::move(v); }
  Type type() const { return type_; }
  void type(Type v) { type_ = v; }
  FillMethod fillMethod() const { return fillMethod_; }
  void fillMethod(FillMethod v) { fillMethod_ = v; }
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void fillOrigin(FillOrigin v) { fillOrigin_ = v; }
  bool fillClockwise() const { return fillClockwise_; }
  void fillClockwise(bool v) { fillClockwise_ = v; }
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1 (a NaN reads as 0), so callers may pass raw ratios.
  void fillAmount(float v);

  void Populate(const UiDrawContext& ctx) override;

 private:
  void PopulateRadial(const UiDrawContext& ctx, const Color& c) const;

  Sprite sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  bool fillClockwise_ = true;
  float fillAmount_ = 1.0f;
};

}  // namespace engine
