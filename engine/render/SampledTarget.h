#pragma once
// An off-screen frame buffer of colour and depth with several samples per pixel:
// the renderer draws a frame into it, then resolves the samples into a plain frame
// buffer, the window's or a capture's texture. Drawing anti-aliased edges this way
// leaves the window a plain one, which Mesa's software renderer opens in well under
// half the time of a multisampled window.
//
// The colour is a renderbuffer, resolved by a blit, or (OpenGL ES 3.1) a multisampled
// texture that a shader of the renderer's reads: Mesa's software renderer compiles
// its blit's own shader afresh in every run, about 40 ms of the first frame, where
// ours comes from its shader cache.
//
// Only GlRenderer uses it, with the GL context current.

namespace engine {

class SampledTarget {
 public:
  enum class Color { Renderbuffer, Texture };
  // `samples` per pixel: what the GPU may have, at most (0: one, not multisampled).
  SampledTarget(int samples, Color color);
  ~SampledTarget();
  SampledTarget(const SampledTarget&) = delete;
  SampledTarget& operator=(const SampledTarget&) = delete;

  // Makes the buffers `width` x `height` unless they already are. False when this
  // GPU cannot draw into them.
  bool Size(int width, int height);
  unsigned framebuffer() const { return framebuffer_; }
  // The multisampled colour texture (Color::Texture).
  unsigned colorTexture() const { return color_; }
  // Samples per pixel as asked for; the GPU may hold more (samplesHeld).
  int samples() const { return samples_; }
  int samplesHeld() const { return samplesHeld_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Blits the colour into `framebuffer` (0: the window's), which must be as large.
  void ResolveInto(unsigned framebuffer) const;

 private:
  Color kind_;
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int samples_ = 0, samplesHeld_ = 0;
  int width_ = 0, height_ = 0;
  bool complete_ = false;
};

}  // namespace engine
