#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <unordered_map>

#include "engine/content/ContentLibrary.h"

namespace engine {

namespace {
// Content does not change while the game runs, so decoded pictures are kept for
// the whole run, keyed by their file.
std::unordered_map<std::string, std::shared_ptr<const TextureData>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<const TextureData>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const TextureData> Sprite::LoadPng(const std::string& file, std::string& error) {
  auto& cache = Cache();
  if (auto it = cache.find(file); it != cache.end()) return it->second;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unreadable image";
    return nullptr;
  }
  auto texture = std::make_shared<TextureData>();
  texture->width = w;
  texture->height = h;
  texture->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  cache.emplace(file, texture);
  return texture;
}

Sprite Sprite::FromTexture(std::shared_ptr<const TextureData> texture, std::string name) {
  Sprite s;
  s.path = std::move(name);
  s.texture = std::move(texture);
  return s;
}

void FieldReader<Sprite>::Read(Sprite& out, const Json& j, ReadContext& ctx) {
  out = Sprite{};
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
  if (!j.is_string()) ctx.Fail(std::string("expected the path of a PNG under content/, found ") + JsonTypeName(j));
  if (!ctx.library) ctx.Fail("sprites cannot be loaded here");
  const std::string path = j.get<std::string>();
  const std::string file = (ctx.library->root() / path).string();
  if (!ctx.library->Exists(path)) ctx.Fail("no image '" + path + "' (looked for " + file + ")");
  std::string error;
  out.texture = Sprite::LoadPng(file, error);
  if (!out.texture) ctx.Fail("cannot read image '" + file + "': " + error);
  out.path = path;
}

}  // namespace engine
