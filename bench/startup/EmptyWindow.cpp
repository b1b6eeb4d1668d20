// What a windowed start costs before the game does anything: the GL driver loaded, a
// window of the game's size with its samples per pixel and a GL context made, one
// cleared frame shown, and the process gone. The start-up benchmark runs it beside
// the game, so the driver's own share of the game's start and memory reads off.
//
//   empty_window WIDTHxHEIGHT SAMPLES

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/platform/sdl/Window.h"

int main(int argc, char** argv) {
  engine::WindowSettings settings;
  if (argc != 3 || std::sscanf(argv[1], "%dx%d", &settings.width, &settings.height) != 2) {
    std::fprintf(stderr, "usage: empty_window WIDTHxHEIGHT SAMPLES\n");
    return 2;
  }
  settings.multisamples = std::atoi(argv[2]);
  try {
    engine::Window window(settings);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.SwapBuffers();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "empty_window: %s\n", e.what());
    return 1;
  }
  return 0;
}
