#pragma once
// What the UI canvas hands the renderer each frame: textured, coloured triangles in
// screen pixels (origin bottom-left, y up), drawn after the 3D view in order.
// Textures are CPU pixel buffers; the renderer uploads each one once per version.

#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

// Tells textures apart in the renderer's upload cache: a texture made at the address
// of a freed one never inherits the freed one's upload.
inline std::uint64_t NewTextureUid() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

struct TextureData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, first row at the top
  std::uint64_t version = 1;       // bump after changing the pixels
  std::uint64_t uid = NewTextureUid();
};

struct Vertex2D {
  float x, y;  // screen pixels
  float u, v;  // texture coordinates, v = 0 at the texture's top row
  std::uint8_t r, g, b, a;
};

struct DrawCommand2D {
  const TextureData* texture;  // null draws untextured (white)
  std::uint32_t firstIndex;
  std::uint32_t indexCount;
};

class DrawList2D {
 public:
  std::vector<Vertex2D> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawCommand2D> commands;

  // Keeps the capacity: a steady frame refills the same buffers without allocating.
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  // A quad from four corners (bottom-left, bottom-right, top-right, top-left).
  void AddQuad(const Vertex2D& bl, const Vertex2D& br, const Vertex2D& tr, const Vertex2D& tl,
               const TextureData* texture) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(bl);
    vertices.push_back(br);
    vertices.push_back(tr);
    vertices.push_back(tl);
    const std::uint32_t first = static_cast<std::uint32_t>(indices.size());
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    if (!commands.empty() && commands.back().texture == texture &&
        commands.back().firstIndex + commands.back().indexCount == first) {
      commands.back().indexCount += 6;
    } else {
      commands.push_back({texture, first, 6});
    }
  }
};

}  // namespace engine
