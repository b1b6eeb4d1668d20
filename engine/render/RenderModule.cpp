/*
 * Takes a frame from scene to screen: Render builds the list and has the back end draw it, Draw2D
 * draws flat lists after it, and Present finishes a capture before the swap. Requests wait in
 * pending_, and Render moves the front one's path to capturePath_, so one capture at most is under
 * way. Without a back end these steps return at once.
 */
#include "engine/render/RenderModule.h"

#include <stb_image_write.h>

#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/platform/Surface.h"
#include "engine/render/GlRenderer.h"

namespace engine {

RenderModule::RenderModule() = default;

RenderModule* RenderModule::Of(const Engine& engine) { return engine.GetModule<RenderModule>(); }

RenderModule::RenderModule(Surface& surface, const std::filesystem::path& programCache)
    : surface_(&surface), gl_(std::make_unique<GlRenderer>(programCache, surface.frameSamples())) {}

// Defined here because the header only forward-declares GlRenderer, and unique_ptr needs the full
// type to delete it.
RenderModule::~RenderModule() = default;

bool RenderModule::RequestCapture(const std::string& path, int supersize) {
  if (headless()) {
    Log::Warning("screen capture: headless run, no screenshot written to " + path);
    return false;
  }
  if (supersize < 1) {
    Log::Error("screen capture: supersize must be 1 or more, not " + std::to_string(supersize));
    return false;
  }
  pending_.push_back({path, supersize});
  return true;
}

void RenderModule::Render() {
  if (headless()) return;
  // A frame whose capture was never presented still gets its file.
  WriteCapture();
  // Queued requests have a supersize of 1 or more, so 0 can stand for a frame without a capture.
  const int supersize = pending_.empty() ? 0 : pending_.front().supersize;
  if (gl_->BeginFrame(surface_->width(), surface_->height(), supersize)) capturePath_ = pending_.front().path;
  // The request leaves the queue even when BeginFrame returned false, so it is not tried again.
  if (!pending_.empty()) pending_.pop_front();
  // Nodes that move in the physics steps are drawn where they are at this frame's time.
  MotionInterpolation* motion = nullptr;
  const LiveComponents* live = nullptr;
  if (Engine::HasCurrent()) {
    Engine& engine = Engine::Current();
    live = &engine.liveComponents();
    motion = engine.GetModule<MotionInterpolation>();
    if (motion) motion->Prepare(engine.clock());
  }
  builder_.Build(list_, gl_->aspect(), settings_, live, motion);
  gl_->Draw(list_);
  stats_ = {gl_->drawCalls, gl_->triangles};
}

void RenderModule::Draw2D(const DrawList2D& list) {
  if (headless()) return;
  gl_->Draw2D(list);
  stats_ = {gl_->drawCalls, gl_->triangles};
}

void RenderModule::WriteCapture() {
  if (capturePath_.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (gl_->FinishCapture(rgba, w, h)) {
    // The last argument is the bytes in a row: four per pixel, so 400 for a width of 100.
    if (stbi_write_png(capturePath_.c_str(), w, h, 4, rgba.data(), w * 4)) {
      Log::Info("screen capture: " + std::to_string(w) + "x" + std::to_string(h) + " written to " + capturePath_);
    } else {
      Log::Error("screen capture: cannot write " + capturePath_);
    }
  }
  // Cleared after a failure too, or the next Render or Present would try this capture again.
  capturePath_.clear();
  captureSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderModule::Present() {
  if (headless()) return;
  WriteCapture();
  gl_->ShowFrame();
  surface_->SwapBuffers();
}

}  // namespace engine
