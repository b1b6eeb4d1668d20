#pragma once
// The window a windowed run draws into, with its events and its sound: an SDL
// window on the desktop, the page's canvas in the browser. A run makes one before
// the engine (to learn the screen's size), then attaches the engine's modules to it
// once they exist, and detaches them before they go.

#include <memory>
#include <stdexcept>

#include "app/Options.h"

namespace engine {
struct GraphicsSettings;
class AudioModule;
class Engine;
class InputModule;
class Screen;
class Surface;
}  // namespace engine

// No display, no GL context of a usable version, no WebGL2.
class PlatformWindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PlatformWindow {
 public:
  // With the anti-aliasing `graphics` asks for. Throws PlatformWindowError.
  static std::unique_ptr<PlatformWindow> Open(const Options& options, const engine::GraphicsSettings& graphics);
  virtual ~PlatformWindow() = default;

  virtual engine::Surface& surface() = 0;
  // Starts the events: input, pause and resume, the screen's size.
  virtual void Attach(engine::Engine& engine, engine::InputModule& input, engine::Screen& screen) = 0;
  // Opens the sound device. A run does so once its first frame is on screen:
  // finding a device (or that there is none) can take longer than the rest of the
  // start-up, and until then the mixer plays silently, on time.
  virtual void OpenSound(engine::AudioModule& audio) = 0;
  // Ends the events and the sound.
  virtual void Detach() = 0;
  // Handles what happened since the last frame. False once the player closed the window.
  virtual bool Poll() = 0;
};
