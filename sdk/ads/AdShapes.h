#pragma once
// Pictures the ad pages are drawn from, made in code so the network needs no
// files: a soft-edged disc and a ring, white, to be tinted by the image's colour.

#include "engine/ui/Sprite.h"

namespace sdk {

// A filled circle touching the texture's edges.
const engine::Sprite& DiscSprite();
// A circle's outline, `kRingThickness` of the radius wide: with a radial fill it
// is a countdown ring.
const engine::Sprite& RingSprite();
inline constexpr float kRingThickness = 0.16f;

}  // namespace sdk
