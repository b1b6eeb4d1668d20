// Halving a texture for its next level: sizes as GL expects them, each texel the
// rounded average of what it covers, and no edge row or column left out.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/MipChain.h"

namespace engine {
namespace {

// An image of one channel repeated in all four, row by row from the top.
std::vector<std::uint8_t> Grey(const std::vector<int>& values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.insert(out.end(), 4, static_cast<std::uint8_t>(v));
  return out;
}

TEST(MipChain, EachTexelAveragesWhatItCovers) {
  struct Case {
    int width, height;
    std::vector<int> in;
    int outWidth, outHeight;
    std::vector<int> out;
  } cases[] = {
      {2, 2, {0, 100, 200, 100}, 1, 1, {100}},
      {4, 1, {0, 10, 200, 255}, 2, 1, {5, 228}},             // 227.5 rounds up
      {1, 4, {0, 10, 200, 255}, 1, 2, {5, 228}},             // a column halves down its length
      {3, 1, {0, 90, 255}, 1, 1, {115}},                      // an odd edge is averaged in, not dropped
      {5, 2, {10, 10, 20, 20, 90, 10, 10, 20, 20, 90}, 2, 1, {10, 43}},
      {3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 90}, 1, 1, {18}},
      {1, 1, {77}, 1, 1, {77}},
  };
  std::vector<std::uint8_t> out;
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> in = Grey(c.in);
    HalveImage(in.data(), c.width, c.height, out);
    EXPECT_EQ(out, Grey(c.out)) << c.width << "x" << c.height << " to " << c.outWidth << "x" << c.outHeight;
  }
}

TEST(MipChain, ChannelsStayApart) {
  // Opaque red beside clear blue: half-covered purple, each channel on its own.
  const std::vector<std::uint8_t> in = {255, 0, 0, 255, 0, 0, 255, 0};
  std::vector<std::uint8_t> out;
  HalveImage(in.data(), 2, 1, out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{128, 0, 128, 128}));
}

}  // namespace
}  // namespace engine
