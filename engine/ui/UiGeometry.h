#pragma once
// Small helpers that append UI geometry to a DrawList2D, merging consecutive
// triangles that share a texture into one command like DrawList2D::AddQuad does.

#include <algorithm>
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/render/DrawList2D.h"

namespace engine {

inline std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

inline Vertex2D MakeVertex(float x, float y, float u, float v, const Color& c) {
  return {x, y, u, v, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Appends `indexCount` indices to the last command when it draws the same texture
// and ends where these begin, else opens a new command.
inline void ExtendCommand(DrawList2D& list, const TextureData* texture, std::uint32_t first, std::uint32_t count) {
  auto& cmds = list.commands;
  if (!cmds.empty() && cmds.back().texture == texture && cmds.back().firstIndex + cmds.back().indexCount == first) {
    cmds.back().indexCount += count;
  } else {
    cmds.push_back({texture, first, count});
  }
}

inline void AddTriangle(DrawList2D& list, const Vertex2D& a, const Vertex2D& b, const Vertex2D& c,
                        const TextureData* texture) {
  const auto base = static_cast<std::uint32_t>(list.vertices.size());
  list.vertices.push_back(a);
  list.vertices.push_back(b);
  list.vertices.push_back(c);
  const auto first = static_cast<std::uint32_t>(list.indices.size());
  list.indices.push_back(base);
  list.indices.push_back(base + 1);
  list.indices.push_back(base + 2);
  ExtendCommand(list, texture, first, 3);
}

}  // namespace engine
