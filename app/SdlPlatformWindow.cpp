// The desktop's window: SDL's, with its event pump and sound device.
#include <memory>

#include "app/PlatformWindow.h"
#include "engine/platform/sdl/AudioDevice.h"
#include "engine/platform/sdl/EventPump.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/GraphicsSettings.h"

namespace {

class SdlPlatformWindow : public PlatformWindow {
 public:
  // The window is made with the object, while the pump and the sound device wait for Attach and
  // OpenSound.
  explicit SdlPlatformWindow(const engine::WindowSettings& settings) : window_(settings) {}

  engine::Surface& surface() override { return window_; }

  void Attach(engine::Engine& engine, engine::InputModule& input, engine::Screen& screen) override {
    events_ = std::make_unique<engine::EventPump>(window_, &input, &engine, &screen);
  }

  void OpenSound(engine::AudioModule& audio) override { sound_ = std::make_unique<engine::AudioDevice>(audio); }

  // Lets go of the sound device and the pump, which were given the audio module, engine, input and
  // screen. The window itself stays until destruction.
  void Detach() override {
    sound_.reset();
    events_.reset();
  }

  // Without a pump, before Attach or after Detach, the answer is true.
  bool Poll() override { return !events_ || events_->Poll(); }

 private:
  // Declared first so that it is destroyed last: the pump is built on this window.
  engine::Window window_;
  std::unique_ptr<engine::EventPump> events_;
  std::unique_ptr<engine::AudioDevice> sound_;
};

}  // namespace

std::unique_ptr<PlatformWindow> PlatformWindow::Open(const Options& options, const engine::GraphicsSettings& graphics) {
  engine::WindowSettings settings;
  settings.multisamples = graphics.multisamples;
  settings.multisampledWindow = graphics.multisampledWindow;
  // Otherwise the default size in WindowSettings stands.
  if (options.sizeGiven) {
    settings.width = options.width;
    settings.height = options.height;
  }
  try {
    return std::make_unique<SdlPlatformWindow>(settings);
  } catch (const engine::WindowError& e) {
    // Callers see the platform-neutral error and need not know SDL's.
    throw PlatformWindowError(e.what());
  }
}
