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
};

}  // namespace engine
