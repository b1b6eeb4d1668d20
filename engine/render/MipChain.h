#pragma once
// A texture's smaller levels, made here instead of by the driver: asked to make them
// (glGenerateMipmap), a software renderer first compiles a drawing pass of its own,
// which on Mesa's costs about 50 ms at the first texture of a run. Halving on the CPU
// costs well under a millisecond for the game's images, and gives every driver the
// same levels.

#include <cstdint>
#include <vector>

namespace engine {

// The next level of an RGBA image of `width` x `height`: max(1, width / 2) by
// max(1, height / 2), each texel the average of the texels it covers (three across
// or down at an odd edge, so no row or column is dropped), rounded to nearest.
// `out` is resized; it must not be `rgba`'s own storage.
void HalveImage(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& out);

}  // namespace engine
