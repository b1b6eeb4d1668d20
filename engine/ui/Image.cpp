#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/UiGeometry.h"

namespace engine {

void Image::Properties(PropertyDeclaration<Image>& s) {
  s.Add("color", &Image::color_)
      .Add("raycastTarget", &Image::raycastTarget_)
      .Add("sprite", &Image::sprite_)
      .Add("imageType", &Image::type_)
      .Add("fillMethod", &Image::fillMethod_)
      .Add("fillOrigin", &Image::fillOrigin_)
      .Add("fillClockwise", &Image::fillClockwise_)
      .Custom("fillAmount", [](Image& image, const Json& j, ReadContext& ctx) {
        float v = 0;
        FieldReader<float>::Read(v, j, ctx);
        image.fillAmount(v);
      });
}

void Image::fillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)); }

void Image::Populate(const UiDrawContext& ctx) {
  const Color c{color_.r, color_.g, color_.b, color_.a * ctx.alpha};
  if (c.a <= 0.0f) return;
  const TextureData* tex = sprite_.texture.get();
  // Local rect corners and the matching texture coordinates (v = 0 at the top).
  float x0 = ctx.layout.localMin.x, y0 = ctx.layout.localMin.y;
  float x1 = x0 + ctx.layout.localSize.x, y1 = y0 + ctx.layout.localSize.y;
  float u0 = 0, u1 = 1, v0 = 1, v1 = 0;  // v0 at the bottom edge, v1 at the top
  if (type_ == Type::Filled) {
    if (fillAmount_ <= 0.0f) return;
    const float f = fillAmount_;
    switch (fillMethod_) {
      case FillMethod::Horizontal:
        if (fillOrigin_ == FillOrigin::Right) {
          x0 = x1 - (x1 - x0) * f;
          u0 = 1 - f;
        } else {
          x1 = x0 + (x1 - x0) * f;
          u1 = f;
        }
        break;
      case FillMethod::Vertical:
        if (fillOrigin_ == FillOrigin::Top) {
          y0 = y1 - (y1 - y0) * f;
          v0 = f;
        } else {
          y1 = y0 + (y1 - y0) * f;
          v1 = 1 - f;
        }
        break;
      case FillMethod::Radial360:
        if (f < 1.0f) {
          PopulateRadial(ctx, c);
          return;
        }
        break;
    }
  }
  const Vec2 bl = ctx.layout.ToScreen({x0, y0}), tr = ctx.layout.ToScreen({x1, y1});
  ctx.list.AddQuad(MakeVertex(bl.x, bl.y, u0, v0, c), MakeVertex(tr.x, bl.y, u1, v0, c),
                   MakeVertex(tr.x, tr.y, u1, v1, c), MakeVertex(bl.x, tr.y, u0, v1, c), tex);
}

// A sweep from the origin edge's midpoint around the centre. Angles are taken in
// the unit square and mapped onto the rect, so a full sweep covers it exactly;
// the fan passes through every corner the sweep crosses.
void Image::PopulateRadial(const UiDrawContext& ctx, const Color& c) const {
  constexpr float kPi = 3.14159265358979f;
  float start = 0;
  switch (fillOrigin_) {
    case FillOrigin::Bottom:
      start = -kPi / 2;
      break;
    case FillOrigin::Right:
      start = 0;
      break;
    case FillOrigin::Top:
      start = kPi / 2;
      break;
    case FillOrigin::Left:
      start = kPi;
      break;
  }
  const float dir = fillClockwise_ ? -1.0f : 1.0f;
  const float sweep = 2 * kPi * fillAmount_;
  const Vec2 mn = ctx.layout.localMin, sz = ctx.layout.localSize;
  const TextureData* tex = sprite_.texture.get();
  auto pointAt = [&](float a) {
    const float cx = std::cos(a), cy = std::sin(a);
    const float m = std::max(std::fabs(cx), std::fabs(cy));
    const float sx = cx / m, sy = cy / m;  // on the square's edge, -1..1
    const float u = (sx + 1) * 0.5f, v = (sy + 1) * 0.5f;
    const Vec2 p = ctx.layout.ToScreen({mn.x + u * sz.x, mn.y + v * sz.y});
    return MakeVertex(p.x, p.y, u, 1 - v, c);
  };
  const Vec2 centre = ctx.layout.ToScreen({mn.x + sz.x * 0.5f, mn.y + sz.y * 0.5f});
  const Vertex2D mid = MakeVertex(centre.x, centre.y, 0.5f, 0.5f, c);
  // Corners lie at 45 degrees plus multiples of 90; step from corner to corner.
  float travelled = 0;
  Vertex2D prev = pointAt(start);
  while (travelled < sweep) {
    const float a = start + dir * travelled;
    // Distance to the next corner along the sweep direction.
    const float quarter = kPi / 2;
    float rel = (a - kPi / 4) / quarter;  // corner index space
    float next = dir > 0 ? std::floor(rel + 1e-4f) + 1 : std::ceil(rel - 1e-4f) - 1;
    float step = std::fabs(next - rel) * quarter;
    if (step < 1e-5f) step = quarter;
    const float advance = std::min(step, sweep - travelled);
    travelled += advance;
    const Vertex2D cur = pointAt(start + dir * travelled);
    AddTriangle(ctx.list, mid, prev, cur, tex);
    prev = cur;
  }
}

}  // namespace engine
