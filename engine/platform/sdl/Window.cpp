/*
 * Opens an SDL window with a GL context and keeps its pixel size and scale for drawing and for
 * converting input. The constructor goes through fixed stages: load SDL, start video, set
 * attributes, create the window, create the context, measure. Two stages have a fallback, a window
 * without multisampling and a desktop GL context; a stage that still fails undoes the earlier ones
 * and throws WindowError. The destructor takes the finished stages down in reverse.
 */
#include "engine/platform/sdl/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlLibrary.h"

namespace engine {

namespace {

// The header stores SDL's handles as void* so that its users need not include SDL; this turns the
// window's back.
SDL_Window* W(void* w) { return static_cast<SDL_Window*>(w); }

// Asks for a context; false (with SDL's reason logged) when the driver refuses.
SDL_GLContext TryContext(const SdlLibrary& sdl, SDL_Window* w, int profile, int major, int minor) {
  // SDL keeps these attributes until they are set again and reads them when the context is
  // created, so every attempt sets all three. A refusal comes back as a null context.
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  return sdl.GL_CreateContext(w);
}

}  // namespace

Window::Window(const WindowSettings& settings) {
  try {
    sdl_ = std::make_shared<const SdlLibrary>();
  } catch (const SdlLibraryError& e) {
    // Callers then have one error type to catch for every way the window can fail.
    throw WindowError(e.what());
  }
  if (sdl_->InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw WindowError(std::string("cannot open a window: ") + sdl_->GetError());
  }
  // These are requests that SDL reads when it creates the window, so they have to come before
  // CreateWindow.
  sdl_->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl_->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl_->GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  sdl_->GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  sdl_->GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  sdl_->GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // Set before the window exists: some drivers pick their visual from these.
  sdl_->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl_->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl_->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const bool multisampled = settings.multisampledWindow && settings.multisamples > 1;
  // Samples go to one place only. With 4 samples and multisampledWindow true, the window gets 4
  // and frameSamples_ stays 0; with it false, the window gets 0 and frameSamples_ is 4. A count of
  // 0 or 1 turns both off.
  if (!settings.multisampledWindow && settings.multisamples > 1) frameSamples_ = settings.multisamples;
  sdl_->GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisampled ? 1 : 0);
  sdl_->GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisampled ? settings.multisamples : 0);
  window_ = sdl_->CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
  if (!window_ && multisampled) {
    // No multisampled visual here: a window with hard edges beats none.
    Log::Warning(std::string("no multisampled window (") + sdl_->GetError() + "), drawing without anti-aliasing");
    sdl_->GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    sdl_->GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window_ = sdl_->CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                 settings.height, flags);
  }
  if (!window_) {
    // Copied before the clean-up, because GetError returns SDL's own buffer, which later SDL calls
    // may change.
    const std::string why = sdl_->GetError();
    sdl_->QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("cannot open a window: " + why);
  }
  // OpenGL ES 3.0 first (phones, WebGL2, Mesa); a desktop driver without ES
  // contexts still runs our "#version 300 es" shaders in a 3.3 core context.
  SDL_GLContext ctx = TryContext(*sdl_, W(window_), SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
  if (!ctx) {
    Log::Warning(std::string("no OpenGL ES 3.0 context (") + sdl_->GetError() + "), trying desktop OpenGL 3.3");
    ctx = TryContext(*sdl_, W(window_), SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
  }
  if (!ctx) {
    const std::string why = sdl_->GetError();
    // No destructor runs after a throw from here, so the window and the video subsystem are
    // released by hand, in that order.
    sdl_->DestroyWindow(W(window_));
    sdl_->QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("cannot create an OpenGL ES 3.0 context: " + why);
  }
  context_ = ctx;
  sdl_->GL_MakeCurrent(W(window_), ctx);
  // The swap interval belongs to the current context, so this follows GL_MakeCurrent; so do the
  // glGetString calls below.
  sdl_->GL_SetSwapInterval(settings.vsync ? 1 : 0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString can return null, which a std::string must not be built from.
  glVersion_ = version ? version : "";
  glRenderer_ = renderer ? renderer : "";
  int samples = 0;
  // Asks what the driver granted, which may differ from the number requested.
  sdl_->GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
  Log::Info("window " + std::to_string(settings.width) + "x" + std::to_string(settings.height) + ", " + glVersion_ +
            " on " + glRenderer_ + (samples > 1 ? ", " + std::to_string(samples) + "x anti-aliased" : ""));
  UpdateSize();
}

Window::~Window() {
  // The context goes before its window and the window before the subsystem. The sdl_ member is
  // released after this body, so its function pointers still work here.
  if (context_) sdl_->GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) sdl_->DestroyWindow(W(window_));
  sdl_->QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::MakeCurrent() { sdl_->GL_MakeCurrent(W(window_), static_cast<SDL_GLContext>(context_)); }

void Window::SwapBuffers() { sdl_->GL_SwapWindow(W(window_)); }

void Window::UpdateSize() {
  int w = 0, h = 0, dw = 0, dh = 0;
  sdl_->GetWindowSize(W(window_), &w, &h);
  sdl_->GL_GetDrawableSize(W(window_), &dw, &dh);
  width_ = dw;
  height_ = dh;
  // Example: 1440 drawable pixels across 720 window units give 2. A zero window size would divide
  // by zero, so the scale falls back to 1.
  pointScaleX_ = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
  pointScaleY_ = h > 0 ? static_cast<float>(dh) / static_cast<float>(h) : 1.0f;
}

}  // namespace engine
