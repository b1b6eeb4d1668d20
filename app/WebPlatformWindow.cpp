// The browser's window: the page's canvas, its events, and Web Audio started on
// the first touch.
#include <memory>

#include "app/PlatformWindow.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebEvents.h"
#include "engine/render/GraphicsSettings.h"

namespace {

class WebPlatformWindow : public PlatformWindow {
 public:
  explicit WebPlatformWindow(bool antialias) : canvas_("#canvas", antialias) {}

  engine::Surface& surface() override { return canvas_; }

  void Attach(engine::Engine& engine, engine::InputModule& input, engine::Screen& screen) override {
    events_ = std::make_unique<engine::WebEvents>(canvas_, &input, &engine, &screen);
  }

  // Browsers start sound only from a touch or a click: it starts at the first.
  void OpenSound(engine::AudioModule& audio) override {
    sound_ = std::make_unique<engine::WebAudio>(audio);
    engine::WebAudio* sound = sound_.get();
    if (events_) events_->onFirstGesture([sound] { sound->Start(); });
  }

  void Detach() override {
    sound_.reset();
    events_.reset();
  }

  bool Poll() override {
    if (events_) events_->CheckSize();
    if (sound_) sound_->Pump();
    return true;  // a page is closed, not quit: nothing runs after its tab goes
  }

 private:
  engine::WebCanvas canvas_;
  std::unique_ptr<engine::WebEvents> events_;
  std::unique_ptr<engine::WebAudio> sound_;
};

}  // namespace

std::unique_ptr<PlatformWindow> PlatformWindow::Open(const Options&, const engine::GraphicsSettings& graphics) {
  try {
    // The browser picks its own number of samples, and holds them in an off-screen
    // target of its own whichever way the setting says.
    return std::make_unique<WebPlatformWindow>(graphics.multisamples > 1);
  } catch (const engine::WebCanvasError& e) {
    throw PlatformWindowError(e.what());
  }
}
