/*
 * Decodes image files into shared textures and fills sprites from content JSON. Reading a sprite
 * checks its path against the content library, then takes the pixels from the UI module's images,
 * or decodes directly when no such module is running.
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"

namespace engine {

std::shared_ptr<const TextureData> Sprite::LoadPng(const std::string& file, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 forces four channels whatever the file holds, which the copy below relies on: a 2
  // by 2 image gives 16 bytes.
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
  return texture;
}

std::shared_ptr<const TextureData> SpriteImages::Load(const std::string& file, std::string& error) {
  // Only successful loads are stored, so a file that failed is tried again on the next request.
  if (auto it = images_.find(file); it != images_.end()) return it->second;
  auto texture = Sprite::LoadPng(file, error);
  if (texture) images_.emplace(file, texture);
  return texture;
}

Sprite Sprite::FromTexture(std::shared_ptr<const TextureData> texture, std::string name) {
  Sprite s;
  s.path = std::move(name);
  s.texture = std::move(texture);
  return s;
}

void FieldReader<Sprite>::Read(Sprite& out, const Json& j, ReadContext& ctx) {
  // Resetting first means null or an empty path clears any earlier sprite.
  out = Sprite{};
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
  if (!j.is_string()) ctx.Fail(std::string("expected the path of a PNG under content/, found ") + JsonTypeName(j));
  // The lines below dereference the library, so they rely on Fail not returning.
  if (!ctx.library) ctx.Fail("sprites cannot be loaded here");
  const std::string path = j.get<std::string>();
  const std::string file = (ctx.library->root() / path).string();
  if (!ctx.library->Exists(path)) ctx.Fail("no image '" + path + "' (looked for " + file + ")");
  std::string error;
  // Through the running UI's images when there is one (a content check without a UI decodes afresh).
  UiModule* ui = Engine::HasCurrent() ? Engine::Current().GetModule<UiModule>() : nullptr;
  out.texture = ui ? ui->images().Load(file, error) : Sprite::LoadPng(file, error);
  if (!out.texture) ctx.Fail("cannot read image '" + file + "': " + error);
  out.path = path;
}

}  // namespace engine
