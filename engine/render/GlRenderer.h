#pragma once
// The OpenGL ES 3.0 side of the renderer: shaders, GPU copies of meshes and
// textures, the offscreen target for captures, and the passes that draw a
// RenderList and the UI's 2D lists. It never looks at the scene. Only RenderModule
// uses it; nothing outside engine/render sees a GL type.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/RenderList.h"

namespace engine {

class Mesh;

class GlRenderer {
 public:
  // Keeps its linked shader programs in `programCache` between runs (none when empty).
  explicit GlRenderer(const std::filesystem::path& programCache = {});
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Starts a frame of the screen's size (times `supersize` into the offscreen target when capturing).
  bool BeginFrame(int screenWidth, int screenHeight, int supersize);
  // The target's width over its height, for the views' projections.
  float aspect() const;
  void Draw(const RenderList& list);
  void Draw2D(const DrawList2D& list);
  // Reads the offscreen frame back into `rgba` (top row first) and shows it on the screen.
  bool FinishCapture(std::vector<std::uint8_t>& rgba, int& width, int& height);
  int maxTargetSize() const { return maxTargetSize_; }

  int drawCalls = 0;
  long long triangles = 0;

 private:
  struct Program {
    unsigned id = 0;
    std::unordered_map<std::string, int> uniforms;
    int U(const char* name);
  };
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // first index, count per submesh
    long long lastFrame = 0;
    bool skinned = false;  // has the skin's attributes and fits a palette
  };
  struct GpuTexture {
    unsigned id = 0;
    std::uint64_t version = 0;
    long long lastFrame = 0;
  };
  struct TextureKey {
    const TextureData* ptr;
    std::uint64_t uid;
    bool operator==(const TextureKey& o) const { return ptr == o.ptr && uid == o.uid; }
  };
  struct TextureKeyHash {
    size_t operator()(const TextureKey& k) const {
      return std::hash<const void*>()(k.ptr) ^ (std::hash<std::uint64_t>()(k.uid) << 1);
    }
  };
  GpuMesh& Upload(const Mesh& mesh);
  unsigned Texture(const TextureData* texture);
  void DrawView(const RenderList& list, const RenderView& view);
  void DrawSubmesh(const RenderList& list, const MeshDraw& draw);
  // Skins `draw` in `program` when its mesh can be, uploading its palette unless held.
  void UseBones(const RenderList& list, const MeshDraw& draw, const GpuMesh& g, Program& program);
  void SetFrameUniforms(const RenderList& list, const RenderView& view);
  void DrawEffects(const RenderList& list, const RenderView& view);
  void Evict();
  void ResizeShadowMap(int size);
  void DrawShadowMap(const RenderList& list);
  void DrawSky(const RenderView& view, const Color& top);
  void ShowOnScreen(unsigned texture);

  Program lit_, colored_, ui_, depth_, sky_;
  unsigned skyVao_ = 0;
  unsigned bonesUbo_ = 0;
  static constexpr std::uint32_t kNoBones = ~0u;
  std::uint32_t bonesHeld_ = kNoBones;  // the palette range in bonesUbo_ this frame
  unsigned shadowMap_ = 0, shadowFbo_ = 0;
  int shadowMapSize_ = 0;
  bool shadowMapUsable_ = false;
  float shadowStrength_ = 0;
  unsigned white_ = 0;
  unsigned coloredVao_ = 0, coloredVbo_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  unsigned fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
  unsigned resolveFbo_ = 0, resolveColor_ = 0;
  bool resolveComplete_ = false;
  int screenSamples_ = 0;
  int fboWidth_ = 0, fboHeight_ = 0;
  bool capturing_ = false;
  int targetWidth_ = 0, targetHeight_ = 0;
  int screenWidth_ = 0, screenHeight_ = 0;
  int maxTargetSize_ = 0;
  long long frame_ = 0;

  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<TextureKey, GpuTexture, TextureKeyHash> textures_;
  std::vector<std::uint8_t> mipLevels_[2];  // a texture's smaller levels as they are made, kept for the next upload
};

}  // namespace engine
