/*
 * Shrinks an RGBA image to its next mip level by averaging each block of source texels in integer
 * arithmetic, one channel at a time.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {

void HalveImage(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& out) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < h; ++y) {
    // The source rows this row covers: two, or three at the bottom of an odd height.
    const int y0 = y * height / h, y1 = (y + 1) * height / h;
    for (int x = 0; x < w; ++x) {
      // A width of 5 gives two columns, 0..2 and 2..5; a width of 1 gives the single column 0..1,
      // so the block is never empty.
      const int x0 = x * width / w, x1 = (x + 1) * width / w;
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* row = rgba + static_cast<size_t>(sy) * stride;
        for (int sx = x0; sx < x1; ++sx) {
          for (size_t c = 0; c < 4; ++c) sum[c] += row[static_cast<size_t>(sx) * 4 + c];
        }
      }
      const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      std::uint8_t* texel = out.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      // Adding half the count rounds to nearest: a sum of 10 over 4 texels gives 12 / 4 = 3.
      for (size_t c = 0; c < 4; ++c) texel[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
}

}  // namespace engine
