#include "sdk/ads/AdShapes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace sdk {

namespace {

constexpr int kSize = 128;

// White pixels whose alpha covers the band inner..1 of the radius, with a
// one-pixel soft edge on both sides so circles look smooth at any scale.
engine::Sprite Circle(float inner, const char* name) {
  auto tex = std::make_shared<engine::TextureData>();
  tex->width = tex->height = kSize;
  tex->rgba.resize(kSize * kSize * 4);
  const float half = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float r = std::hypot(x + 0.5f - half, y + 0.5f - half);
      const float outer = std::clamp(half - r, 0.0f, 1.0f);
      const float in = inner <= 0 ? 1.0f : std::clamp(r - inner * half, 0.0f, 1.0f);
      std::uint8_t* p = &tex->rgba[(y * kSize + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::lround(255 * outer * in));
    }
  }
  return engine::Sprite::FromTexture(std::move(tex), name);
}

}  // namespace

const engine::Sprite& DiscSprite() {
  static const engine::Sprite disc = Circle(0, "ads/disc");
  return disc;
}

const engine::Sprite& RingSprite() {
  static const engine::Sprite ring = Circle(1 - kRingThickness, "ads/ring");
  return ring;
}

}  // namespace sdk
