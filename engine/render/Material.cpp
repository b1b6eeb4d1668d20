/*
 * Keeps a material's colours, floats and textures in three lists searched by name, and fills
 * materials from JSON content. Setters change the entry with the given name or append one, so a
 * name appears once per list; getters return a default for a missing name and add nothing. The
 * shared_ptr reader decides between no material, a library asset and an inline object. Inline
 * objects go through the Material reader, which applies each key with the setters and has
 * ReadTextureFile decode an image when the library needs it.
 */
#include "engine/render/Material.h"

#include <stb_image.h>


#include "engine/content/ContentLibrary.h"

namespace engine {

Material::Material() : Material("Standard") {}

// Both colours get an entry here, so HasProperty is true for them from the start, while the main
// texture has none until something sets it.
Material::Material(std::string shader) : shader_(std::move(shader)) {
  colors_.push_back({kColor, Color::white()});
  colors_.push_back({kEmission, Color::black()});
}

bool Material::HasProperty(std::string_view name) const {
  for (const auto& c : colors_) {
    if (c.name == name) return true;
  }
  for (const auto& f : floats_) {
    if (f.name == name) return true;
  }
  return FindTexture(name) != nullptr;
}

Color Material::GetColor(std::string_view name) const {
  for (const auto& c : colors_) {
    if (c.name == name) return c.value;
  }
  return Color::black();
}

void Material::SetColor(std::string_view name, const Color& value) {
  for (auto& c : colors_) {
    if (c.name == name) {
      c.value = value;
      return;
    }
  }
  colors_.push_back({std::string(name), value});
}

float Material::GetFloat(std::string_view name) const {
  for (const auto& f : floats_) {
    if (f.name == name) return f.value;
  }
  return 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
  for (auto& f : floats_) {
    if (f.name == name) {
      f.value = value;
      return;
    }
  }
  floats_.push_back({std::string(name), value});
}

Material::TextureProperty* Material::FindTexture(std::string_view name) {
  for (auto& t : textures_) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

const Material::TextureProperty* Material::FindTexture(std::string_view name) const {
  for (const auto& t : textures_) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// Adds a missing entry with no texture, offset 0,0 and scale 1,1, so an offset can be set before
// its texture. The reference lasts only until the next append to textures_, which may move the
// entries.
Material::TextureProperty& Material::Texture(std::string_view name) {
  if (TextureProperty* t = FindTexture(name)) return *t;
  textures_.push_back({std::string(name), nullptr});
  return textures_.back();
}

std::shared_ptr<const TextureData> Material::GetTexture(std::string_view name) const {
  const TextureProperty* t = FindTexture(name);
  return t ? t->texture : nullptr;
}
void Material::SetTexture(std::string_view name, std::shared_ptr<const TextureData> texture) {
  Texture(name).texture = std::move(texture);
}
Vec2 Material::GetTextureOffset(std::string_view name) const {
  const TextureProperty* t = FindTexture(name);
  return t ? t->offset : Vec2{};
}
void Material::SetTextureOffset(std::string_view name, const Vec2& offset) { Texture(name).offset = offset; }
Vec2 Material::GetTextureScale(std::string_view name) const {
  const TextureProperty* t = FindTexture(name);
  // Matches the default scale of a new entry, so a missing texture and an untouched one read the
  // same.
  return t ? t->scale : Vec2{1, 1};
}
void Material::SetTextureScale(std::string_view name, const Vec2& scale) { Texture(name).scale = scale; }

std::shared_ptr<const TextureData> ReadTextureFile(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds; channels receives the file's
  // own count and is not used.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) throw ContentError(path + ": cannot read the image (" + stbi_failure_reason() + ")");
  auto t = std::make_shared<TextureData>();
  t->width = w;
  t->height = h;
  // Widening before multiplying keeps the byte count out of int arithmetic: 64 by 32 pixels give
  // 8192 bytes. The copy must come before the free below.
  t->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return t;
}

void FieldReader<Material>::Read(Material& out, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected a material object, found ") + JsonTypeName(j));
  // The prefix for error locations. With base "material", the colour "_Rim" is reported as
  // "material.colors._Rim"; with an empty base, as "colors._Rim". Keys absent from the object
  // leave the material's current values alone.
  const std::string base = ctx.where.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ctx.where.field = base.empty() ? it.key() : base + "." + it.key();
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "shader") {
      std::string s;
      FieldReader<std::string>::Read(s, v, ctx);
      if (s != "Standard" && s != "Unlit") ctx.Fail("unknown shader '" + s + "' (Standard or Unlit)");
      out.shader(s);
    } else if (key == "name") {
      std::string s;
      FieldReader<std::string>::Read(s, v, ctx);
      out.name(s);
    } else if (key == "color" || key == "emission") {
      Color c;
      FieldReader<Color>::Read(c, v, ctx);
      out.SetColor(key == "color" ? Material::kColor : Material::kEmission, c);
    } else if (key == "transparent") {
      bool b = false;
      FieldReader<bool>::Read(b, v, ctx);
      out.transparent(b);
    } else if (key == "mainTexture") {
      std::string file;
      FieldReader<std::string>::Read(file, v, ctx);
      // Fail must not return here, since the next check dereferences the library.
      if (!ctx.library) ctx.Fail("textures cannot be loaded here");
      if (!ctx.library->Exists(file)) ctx.Fail("no texture file " + (ctx.library->root() / file).string());
      try {
        // Read once per run and shared by every material that names it.
        const std::string path = (ctx.library->root() / file).string();
        out.mainTexture(ctx.library->Shared<TextureData>(path, [&] { return ReadTextureFile(path); }));
      } catch (const ContentError& e) {
        ctx.Fail(e.what());
      }
    } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
      Vec2 o;
      FieldReader<Vec2>::Read(o, v, ctx);
      // Both setters write to the same entry as mainTexture but to different members, so the three
      // keys may come in any order.
      key == "mainTextureOffset" ? out.SetTextureOffset(Material::kMainTex, o)
                                 : out.SetTextureScale(Material::kMainTex, o);
    } else if (key == "colors" || key == "floats") {
      if (!v.is_object()) ctx.Fail("expected an object of named properties");
      for (auto p = v.begin(); p != v.end(); ++p) {
        ctx.where.field = base.empty() ? key + "." + p.key() : base + "." + key + "." + p.key();
        if (key == "colors") {
          Color c;
          FieldReader<Color>::Read(c, p.value(), ctx);
          out.SetColor(p.key(), c);
        } else {
          float f = 0;
          FieldReader<float>::Read(f, p.value(), ctx);
          out.SetFloat(p.key(), f);
        }
      }
    } else {
      ctx.Fail("unknown field");
    }
  }
  // Gives the caller back its own location, which the loop overwrote for each key.
  ctx.where.field = base;
}

void FieldReader<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& out, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  // The loaded asset is cast to non-const, so a change made through this pointer is seen by
  // everyone holding the asset.
  if (j.is_string()) {
    if (!ctx.library) ctx.Fail("assets cannot be loaded here");
    // The asset is the shared material: every renderer naming it draws this one object.
    out = std::const_pointer_cast<Material>(ctx.library->LoadAsset<Material>(j.get<std::string>(), ctx));
    return;
  }
  // Filled as a separate object first, so out keeps its old material if reading throws.
  auto m = std::make_shared<Material>();
  FieldReader<Material>::Read(*m, j, ctx);
  out = std::move(m);
}

}  // namespace engine
