#pragma once
// How a surface looks: a shader ("Standard" is lit with fog, "Unlit" is not) and
// its named properties: colours ("_Color" the main colour, "_Emission" the glow),
// floats and textures with an offset and scale ("_MainTex" the main texture).
// Materials are content assets shared by the renderers that use them; a renderer's
// material() is its own copy, made on first use.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldReader.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class Material {
 public:
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kEmission = "_Emission";
  static constexpr const char* kMainTex = "_MainTex";

  Material();
  explicit Material(std::string shader);

  const std::string& shader() const { return shader_; }
  void shader(std::string name) { shader_ = std::move(name); }
  const std::string& name() const { return name_; }
  void name(std::string value) { name_ = std::move(value); }
  // Alpha-blended, drawn after the opaque surfaces without writing depth.
  bool transparent() const { return transparent_; }
  void transparent(bool value) { transparent_ = value; }
  bool lit() const { return shader_ != "Unlit"; }

  bool HasProperty(std::string_view name) const;
  // An unknown colour reads black, as a shader's unset property does.
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  std::shared_ptr<const TextureData> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<const TextureData> texture);
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, const Vec2& offset);
  Vec2 GetTextureScale(std::string_view name) const;
  void SetTextureScale(std::string_view name, const Vec2& scale);

  // Short forms for the main properties.
  Color color() const { return GetColor(kColor); }
  void color(const Color& c) { SetColor(kColor, c); }
  std::shared_ptr<const TextureData> mainTexture() const { return GetTexture(kMainTex); }
  void mainTexture(std::shared_ptr<const TextureData> t) { SetTexture(kMainTex, std::move(t)); }
  Vec2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
  void mainTextureOffset(const Vec2& o) { SetTextureOffset(kMainTex, o); }

 private:
  struct ColorProperty {
    std::string name;
    Color value;
  };
  struct FloatProperty {
    std::string name;
    float value;
  };
  struct TextureProperty {
    std::string name;
    std::shared_ptr<const TextureData> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  TextureProperty* FindTexture(std::string_view name);
  const TextureProperty* FindTexture(std::string_view name) const;
  TextureProperty& Texture(std::string_view name);

  std::string shader_ = "Standard";
  std::string name_;
  bool transparent_ = false;
  std::vector<ColorProperty> colors_;
  std::vector<FloatProperty> floats_;
  std::vector<TextureProperty> textures_;
};

// A material field in content: the path of an asset under content/assets (read once
// and shared: it is the shared material) or the material written inline:
//   {"shader": "Standard", "color": [1, 0, 0], "emission": [0, 0, 0], "transparent": false,
//    "mainTexture": "textures/stripes.png", "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1],
//    "colors": {"_Other": [...]}, "floats": {"_Glossiness": 0.5}}
template <>
struct FieldReader<Material> {
  static void Read(Material& out, const Json& j, ReadContext& ctx);
};
template <>
struct FieldReader<std::shared_ptr<Material>> {
  static void Read(std::shared_ptr<Material>& out, const Json& j, ReadContext& ctx);
};

// Decodes a PNG or JPEG file; throws ContentError. Content shares what it reads
// through its library, so each image is decoded once per run.
std::shared_ptr<const TextureData> ReadTextureFile(const std::string& path);

}  // namespace engine
