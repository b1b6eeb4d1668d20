/*
 * Draws off-screen with several samples per pixel: the constructor settles the sample count and
 * makes the names, Size gives them storage, and ResolveInto blits the colour out. Size has to
 * succeed before there is anything to draw into.
 */
#include "engine/render/SampledTarget.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>

namespace engine {

SampledTarget::SampledTarget(int samples, Color color) : kind_(color) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // Asking for more than the GPU has fails the storage outright.
  samples_ = std::clamp(samples, 0, static_cast<int>(most));
  // Stands in until Size has made storage and asked the driver for the real count.
  samplesHeld_ = samples_;
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &depth_);
  if (kind_ == Color::Renderbuffer) glGenRenderbuffers(1, &color_);
}

SampledTarget::~SampledTarget() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &depth_);
  if (kind_ == Color::Renderbuffer) {
    glDeleteRenderbuffers(1, &color_);
  } else {
    glDeleteTextures(1, &color_);
  }
}

bool SampledTarget::Size(int width, int height) {
  // An unchanged size gives the earlier answer, so a failure is not retried until the size
  // changes. This path binds nothing, while a rebuild leaves this frame buffer bound.
  if (width == width_ && height == height_) return complete_;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (kind_ == Color::Renderbuffer) {
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    // The driver may round up: a request for 3 samples can be given 4.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samplesHeld_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  } else {
#ifndef __EMSCRIPTEN__
    // A texture's storage is fixed once made: a new size is a new texture.
    glDeleteTextures(1, &color_);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color_);
    glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_RGBA8, width, height, GL_TRUE);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &samplesHeld_);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, color_, 0);
#endif
  }
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Depth is given the same sample count as colour, since a frame buffer whose attachments differ
  // in samples is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  width_ = width;
  height_ = height;
  return complete_;
}

void SampledTarget::ResolveInto(unsigned framebuffer) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Both bindings stay as set here after the blit, so a caller that draws next must bind its own
  // target.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  // Samples resolve only between rectangles of one size, so nothing is filtered.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace engine
