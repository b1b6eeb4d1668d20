#pragma once
// The OpenGL ES 3.0 side of the renderer: shaders, GPU copies of meshes and
// textures, the off-screen targets (the anti-aliased frame's, a capture's), and the
// passes that draw a RenderList and the UI's 2D lists. It never looks at the scene. Only RenderModule
// uses it; nothing outside engine/render sees a GL type.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/RenderList.h"
#include "engine/render/SampledTarget.h"

namespace engine {

class Mesh;

class GlRenderer {
 public:
  // Keeps its linked shader programs in `programCache` between runs (none when empty).
  // With `frameSamples` above 1 each frame is drawn into an off-screen target of that
  // many samples per pixel and resolved into the window when shown; otherwise straight
  // into the window, with whatever samples it has.
  explicit GlRenderer(const std::filesystem::path& programCache = {}, int frameSamples = 0);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Starts a frame of the screen's size (times `supersize` into the offscreen target when capturing).
  bool BeginFrame(int screenWidth, int screenHeight, int supersize);
  // The target's width over its height, for the views' projections.
  float aspect() const;
  void Draw(const RenderList& list);
  void Draw2D(const DrawList2D& list);
  // Reads a capture's frame back into `rgba` (top row first) and shows it on the screen.
  bool FinishCapture(std::vector<std::uint8_t>& rgba, int& width, int& height);
  // Brings the frame to the window, resolving its samples; the frame's last GL work
  // before the window swaps it in. Once a frame.
  void ShowFrame();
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
  // Draws the frame target's mean samples into the window.
  void ResolveByShader();
  // Makes the capture's target and its resolved texture `width` x `height`; false when
  // this GPU cannot.
  bool SizeCapture(int width, int height);
  // Reads the bound read frame buffer's `width` x `height` into `rgba`, top row first.
  void ReadBack(std::vector<std::uint8_t>& rgba, int width, int height);

  Program lit_, colored_, ui_, depth_, sky_;
  Program resolve_;  // the frame target's samples into the window; none when a blit does it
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
  std::unique_ptr<SampledTarget> frameTarget_;  // the anti-aliased frame's, when it has one
  bool frameResolveChecked_ = false;            // its first resolve into the window worked
  std::unique_ptr<SampledTarget> capture_;      // a capture's frame when the window's will not do
  unsigned resolveFbo_ = 0, resolveColor_ = 0;  // a capture's frame, resolved
  bool resolveComplete_ = false;
  int captureSamples_ = 0;
  unsigned frameFbo_ = 0;  // what this frame draws into
  bool shown_ = false;     // this frame is in the window
  bool capturing_ = false;
  bool captureFromWindow_ = false;  // this capture reads the frame back from the window
  int targetWidth_ = 0, targetHeight_ = 0;
  int screenWidth_ = 0, screenHeight_ = 0;
  int maxTargetSize_ = 0;
  long long frame_ = 0;

  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<TextureKey, GpuTexture, TextureKeyHash> textures_;
  std::vector<std::uint8_t> mipLevels_[2];  // a texture's smaller levels as they are made, kept for the next upload
};

}  // namespace engine
