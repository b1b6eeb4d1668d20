#pragma once
// A picture for an Image: a PNG under content/, decoded once per run and shared by
// every image that shows it. In content a sprite is its path from the content
// folder ("sprites/coin.png"); a missing or unreadable file is a content error.

#include <memory>
#include <unordered_map>
#include <string>

#include "engine/content/FieldReader.h"
#include "engine/render/DrawList2D.h"

namespace engine {

struct Sprite {
  std::string path;  // as written in content
  std::shared_ptr<const TextureData> texture;

  explicit operator bool() const { return texture != nullptr; }
  // Decodes the PNG at `file`; null with `error` set when it cannot be read.
  static std::shared_ptr<const TextureData> LoadPng(const std::string& file, std::string& error);
  // A sprite over pixels made in code.
  static Sprite FromTexture(std::shared_ptr<const TextureData> texture, std::string name = {});
};

template <>
struct FieldReader<Sprite> {
  static void Read(Sprite& out, const Json& j, ReadContext& ctx);
};

// Decoded pictures, kept by file. Content does not change while the game runs, so
// the UI module keeps one of these for its whole life.
class SpriteImages {
 public:
  // The PNG at `file`, decoded once; null with `error` set when it cannot be read.
  std::shared_ptr<const TextureData> Load(const std::string& file, std::string& error);

 private:
  std::unordered_map<std::string, std::shared_ptr<const TextureData>> images_;
};

}  // namespace engine
