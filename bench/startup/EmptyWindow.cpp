// What a windowed start costs before the game does anything: the GL driver loaded, a
// window of the game's size and a GL context made, one cleared frame shown, and the
// process gone. The samples per pixel are held by the window itself (`window`) or by
// an off-screen target cleared and resolved into a plain window (`target`), as the
// renderer may do; the resolve here is a blit, whose shader Mesa's software renderer
// compiles afresh each run (about 40 ms), where the renderer's own resolving shader
// comes from the driver's cache. The start-up benchmark runs it beside the game, so
// the driver's own share of the game's start and memory reads off.
//
//   empty_window WIDTHxHEIGHT SAMPLES window|target

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "engine/platform/sdl/Window.h"

namespace {

// A multisampled colour and depth target of the window's size, cleared and resolved
// into the window.
void ClearThroughTarget(const engine::Window& window, int samples) {
  GLuint fbo = 0, rb[2] = {0, 0};
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, window.width(), window.height());
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, window.width(), window.height());
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, window.width(), window.height(), 0, 0, window.width(), window.height(), GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(2, rb);
}

}  // namespace

int main(int argc, char** argv) {
  engine::WindowSettings settings;
  if (argc != 4 || std::sscanf(argv[1], "%dx%d", &settings.width, &settings.height) != 2 ||
      (std::strcmp(argv[3], "window") != 0 && std::strcmp(argv[3], "target") != 0)) {
    std::fprintf(stderr, "usage: empty_window WIDTHxHEIGHT SAMPLES window|target\n");
    return 2;
  }
  settings.multisamples = std::atoi(argv[2]);
  settings.multisampledWindow = std::strcmp(argv[3], "window") == 0;
  try {
    engine::Window window(settings);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    if (window.frameSamples() > 1) {
      ClearThroughTarget(window, window.frameSamples());
    } else {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    window.SwapBuffers();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "empty_window: %s\n", e.what());
    return 1;
  }
  return 0;
}
