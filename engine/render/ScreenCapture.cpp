/*
 * Hands a capture request to the current engine's render module, and returns false with a warning
 * when there is no current engine or no such module.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"

namespace engine {

bool ScreenCapture::CaptureScreenshot(const std::string& path, int supersize) {
  RenderModule* r = Engine::HasCurrent() ? Engine::Current().GetModule<RenderModule>() : nullptr;
  if (!r) {
    Log::Warning("screen capture: no renderer, " + path + " not written");
    return false;
  }
  return r->RequestCapture(path, supersize);
}

}  // namespace engine
