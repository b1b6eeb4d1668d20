#pragma once
// The one window of a render benchmark program, under the virtual display when there
// is no display of our own, and a clean skip when there is neither. It has the
// game's own anti-aliasing (settings/graphics.json) and a phone's 720x1280, or the
// size TITANS_BENCH_WINDOW gives (1280x720: a phone turned on its side).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/EventPump.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/RenderModule.h"
#include "tests/render/GameWindowSettings.h"
#include "tests/render/VirtualDisplay.h"

namespace bench {

// Skips a repetition the way Google Benchmark counts as a full one: its statistics
// over repetitions insist that every repetition ran the same number of iterations,
// and a run skipped before its loop reports none.
inline void Skip(benchmark::State& state, const std::string& why) {
  state.SkipWithError(why.c_str());
  for (auto _ : state) {
  }
}

// One window for the whole program: opening one per repetition is slow and, on a
// loaded machine, fails now and then.
inline engine::Window* BenchWindow(std::string& why) {
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && testing_support::VirtualDisplay::Get().empty()) {
    why = "no display and no Xvfb: windowed frames not measured";
    return nullptr;
  }
  // Made after the virtual display, so it closes before that display's server stops.
  static std::unique_ptr<engine::Window> window;
  if (window) return window.get();
  ::setenv("SDL_VIDEODRIVER", "x11", 0);
  try {
    engine::WindowSettings s = testing_support::GameWindowSettings();
    s.width = 720;
    s.height = 1280;
    if (const char* size = std::getenv("TITANS_BENCH_WINDOW");
        size && std::sscanf(size, "%dx%d", &s.width, &s.height) != 2) {
      why = std::string("TITANS_BENCH_WINDOW=") + size + ": expected WIDTHxHEIGHT";
      return nullptr;
    }
    s.vsync = false;
    window = std::make_unique<engine::Window>(s);
  } catch (const engine::WindowError& err) {
    why = err.what();
  }
  return window.get();
}

// An engine drawing into the bench window, its events and screen wired as the app's are.
struct WindowedEngine {
  explicit WindowedEngine(engine::Window& window)
      : input(e.AddModule(std::make_unique<engine::InputModule>())),
        render(e.AddModule(std::make_unique<engine::RenderModule>(window))),
        events(window, &input, &e, &e.AddModule(std::make_unique<engine::Screen>())) {}
  // One frame of `seconds`, drawn and shown.
  void Frame(float seconds) {
    events.Poll();
    e.Frame(seconds);
    render.Present();
  }

  // One on the program's window; null, with the run skipped saying why, when there
  // is no window to be had.
  static std::unique_ptr<WindowedEngine> Open(benchmark::State& state) {
    std::string why;
    engine::Window* window = BenchWindow(why);
    if (!window) {
      Skip(state, why);
      return nullptr;
    }
    return std::make_unique<WindowedEngine>(*window);
  }

  engine::Engine e;
  engine::InputModule& input;
  engine::RenderModule& render;
  engine::EventPump events;
};

}  // namespace bench
