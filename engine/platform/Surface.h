#pragma once
// Where the renderer draws: a window's frame buffer whose GL context is current.
// The platform makes one (an SDL window on desktops and phones); the renderer only
// asks its size and hands it each finished frame, so it never sees the platform.

namespace engine {

class Surface {
 public:
  virtual ~Surface() = default;
  // The drawable size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Shows the frame drawn since the last call.
  virtual void SwapBuffers() = 0;
  // Samples per pixel the renderer draws each frame with in a target of its own,
  // resolved into this surface's frame buffer before it is shown; 0 when the renderer
  // draws straight into the surface (whose frame buffer may hold samples of its own).
  virtual int frameSamples() const { return 0; }
};

}  // namespace engine
