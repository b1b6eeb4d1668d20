#pragma once
// The renderer: at frame step 9 it collects the scene into a render list (every
// enabled camera's view: meshes, lines, particles, with the directional light and
// its settings' ambient light and fog) and has the GL back end draw it, then takes
// the UI's 2D draw lists on top. Made without a surface it is headless: no list,
// no GPU work at all, and captures write nothing.
//
// Windowed use, once per frame:
//   events.Poll(); engine.Frame(dt); renderModule.Present();
// where the UI module calls Draw2D(list) from its own Render (after this module's).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/EngineModule.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderListBuilder.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Engine;
class GlRenderer;
class Surface;

class RenderModule : public EngineModule {
 public:
  // Headless.
  RenderModule();
  // Draws into `surface`, whose GL context must be current; the surface outlives this
  // module. Linked shader programs are kept in `programCache` between runs when given.
  explicit RenderModule(Surface& surface, const std::filesystem::path& programCache = {});
  ~RenderModule() override;

  bool headless() const { return gl_ == nullptr; }
  void Render() override;
  // Draws a 2D list (screen pixels, y up) over this frame's 3D view; GL state is set
  // here, so the caller needs nothing current but the window's context.
  void Draw2D(const DrawList2D& list);
  // Finishes the frame: writes a pending capture, then shows the frame.
  void Present();

  // A coming frame renders at `supersize` times the screen size into `path` (PNG):
  // the next one, or, when several captures are asked for at once, one frame each
  // in the order asked, so none is lost. False, with a log line, when nothing will
  // be written (headless, bad size).
  bool RequestCapture(const std::string& path, int supersize);
  // Real seconds spent reading captures back and writing their files, since the
  // start. A frame clock leaves them out, so a capture does not move the game on.
  double captureSeconds() const { return captureSeconds_; }
  // Captures asked for whose frame has not been rendered yet.
  bool capturesPending() const { return !pending_.empty(); }

  // The render module of `engine`, or null when it draws nothing at all; game code
  // reaches the scene's look through this.
  static RenderModule* Of(const Engine& engine);

  // The ambient light and fog every view is drawn with.
  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }

  // A particle effect's own random seed: one after another in the order asked for.
  static constexpr std::uint32_t kFirstParticleSeed = 2654435761u | 1u;
  std::uint32_t NextParticleSeed() { return 2654435761u * ++particleSeeds_ | 1u; }

  struct FrameStats {
    int drawCalls = 0;
    long long triangles = 0;
  };
  const FrameStats& lastFrame() const { return stats_; }

 private:
  void WriteCapture();

  Surface* surface_ = nullptr;
  RenderSettings settings_;
  std::uint32_t particleSeeds_ = 0;  // handed out so far
  RenderListBuilder builder_;
  RenderList list_;  // this frame's, rebuilt in place
  std::unique_ptr<GlRenderer> gl_;
  FrameStats stats_;
  struct PendingCapture {
    std::string path;
    int supersize;
  };
  std::deque<PendingCapture> pending_;  // asked for, not rendered yet
  std::string capturePath_;             // this frame's capture
  double captureSeconds_ = 0;
};

}  // namespace engine
