/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into the engine's input
 * events. The constructor makes the window, then the context, then measures both; the destructor
 * undoes this in reverse. PollEvents drains the queue: size changes refresh the pixel size and
 * scale that later pointer events are converted with, focus and background changes go through
 * SetPaused to the engine, and input goes to the input module in pixels with y up.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Device.h"

namespace engine {

namespace {

// Gives the untyped handle that the class keeps its SDL type back.
SDL_Window* W(void* w) { return static_cast<SDL_Window*>(w); }

// Finds the engine's index for an SDL key code by way of the key's name. Keys without a case here
// give kNone, which PollEvents drops.
int KeyIndex(SDL_Keycode k) {
  // SDL's codes for letters and digits are their ASCII codes, so the cast alone gives the name:
  // SDLK_a becomes "a".
  if (k >= SDLK_a && k <= SDLK_z) return KeyNames::Find(std::string(1, static_cast<char>(k)));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyNames::Find(std::string(1, static_cast<char>(k)));
  // The function key codes run in sequence, so F5 gives 5 - 1 + 1 = 5 and the name "f5".
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyNames::Find("f" + std::to_string(k - SDLK_F1 + 1));
  // Brackets tell keypad digits from the main row: keypad 3 is "[3]", not "3". SDL places keypad 0
  // after 9, so it falls outside this range and has its own case below.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KeyNames::Find("[" + std::to_string(k - SDLK_KP_1 + 1) + "]");
  switch (k) {
    case SDLK_SPACE:
      return KeyNames::Find("space");
    case SDLK_RETURN:
      return KeyNames::Find("return");
    case SDLK_ESCAPE:
      return KeyNames::Find("escape");
    case SDLK_BACKSPACE:
      return KeyNames::Find("backspace");
    case SDLK_TAB:
      return KeyNames::Find("tab");
    case SDLK_DELETE:
      return KeyNames::Find("delete");
    case SDLK_INSERT:
      return KeyNames::Find("insert");
    case SDLK_HOME:
      return KeyNames::Find("home");
    case SDLK_END:
      return KeyNames::Find("end");
    case SDLK_PAGEUP:
      return KeyNames::Find("page up");
    case SDLK_PAGEDOWN:
      return KeyNames::Find("page down");
    case SDLK_LEFT:
      return KeyNames::Find("left");
    case SDLK_RIGHT:
      return KeyNames::Find("right");
    case SDLK_UP:
      return KeyNames::Find("up");
    case SDLK_DOWN:
      return KeyNames::Find("down");
    case SDLK_LSHIFT:
      return KeyNames::Find("left shift");
    case SDLK_RSHIFT:
      return KeyNames::Find("right shift");
    case SDLK_LCTRL:
      return KeyNames::Find("left ctrl");
    case SDLK_RCTRL:
      return KeyNames::Find("right ctrl");
    case SDLK_LALT:
      return KeyNames::Find("left alt");
    case SDLK_RALT:
      return KeyNames::Find("right alt");
    case SDLK_CAPSLOCK:
      return KeyNames::Find("caps lock");
    case SDLK_MINUS:
      return KeyNames::Find("-");
    case SDLK_EQUALS:
      return KeyNames::Find("=");
    case SDLK_LEFTBRACKET:
      return KeyNames::Find("[");
    case SDLK_RIGHTBRACKET:
      return KeyNames::Find("]");
    case SDLK_SEMICOLON:
      return KeyNames::Find(";");
    case SDLK_QUOTE:
      return KeyNames::Find("'");
    case SDLK_COMMA:
      return KeyNames::Find(",");
    case SDLK_PERIOD:
      return KeyNames::Find(".");
    case SDLK_SLASH:
      return KeyNames::Find("/");
    case SDLK_BACKSLASH:
      return KeyNames::Find("\\");
    case SDLK_BACKQUOTE:
      return KeyNames::Find("`");
    case SDLK_KP_0:
      return KeyNames::Find("[0]");
    case SDLK_KP_PERIOD:
      return KeyNames::Find("[.]");
    case SDLK_KP_DIVIDE:
      return KeyNames::Find("[/]");
    case SDLK_KP_MULTIPLY:
      return KeyNames::Find("[*]");
    case SDLK_KP_MINUS:
      return KeyNames::Find("[-]");
    case SDLK_KP_PLUS:
      return KeyNames::Find("[+]");
    case SDLK_KP_ENTER:
      return KeyNames::Find("enter");
    case SDLK_PAUSE:
      return KeyNames::Find("pause");
    case SDLK_PRINTSCREEN:
      return KeyNames::Find("print screen");
    case SDLK_MENU:
      return KeyNames::Find("menu");
    case SDLK_SCROLLLOCK:
      return KeyNames::Find("scroll lock");
    default:
      return KeyNames::kNone;
  }
}

// SDL counts left, middle, right as 1, 2, 3 while the engine has left 0, right 1, middle 2, so
// subtracting one would swap the last two. Other buttons give -1 and are not sent on.
int Button(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Asks for a context; false (with SDL's reason logged) when the driver refuses.
SDL_GLContext TryContext(SDL_Window* w, int profile, int major, int minor) {
  // SDL reads these attributes when it creates the context, so they are set afresh for each try. A
  // refusal comes back as null, with the reason left in SDL_GetError for the caller.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  return SDL_GL_CreateContext(w);
}

}  // namespace

// A constructor that throws never gets its destructor run, so each failure below first takes down
// what was already made.
Window::Window(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // Set before the window exists: some drivers pick their visual from these.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // With high DPI allowed, the drawable can have more pixels than the window has units; UpdateSize
  // works out the ratio.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, flags);
  if (!window_) {
    // The text is copied before the cleanup, whose own SDL calls could replace the message.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("cannot open a window: " + why);
  }
  // OpenGL ES 3.0 first (phones, WebGL2, Mesa); a desktop driver without ES
  // contexts still runs our "#version 300 es" shaders in a 3.3 core context.
  SDL_GLContext ctx = TryContext(W(window_), SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
  if (!ctx) {
    // The first reason is logged now because a second failure replaces it; the exception below
    // carries the last one.
    Log::Warning(std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + "), trying desktop OpenGL 3.3");
    ctx = TryContext(W(window_), SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
  }
  if (!ctx) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(W(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("cannot create an OpenGL ES 3.0 context: " + why);
  }
  context_ = ctx;
  SDL_GL_MakeCurrent(W(window_), ctx);
  // Acts on the current context, so it comes after MakeCurrent. An interval of 1 waits for the
  // screen's refresh and 0 swaps at once.
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, which a std::string cannot be made from.
  glVersion_ = version ? version : "";
  glRenderer_ = renderer ? renderer : "";
  Log::Info("window " + std::to_string(settings.width) + "x" + std::to_string(settings.height) + ", " + glVersion_ +
            " on " + glRenderer_);
  // Sets the size and scale now, so they hold before the first event arrives.
  UpdateSize();
}

Window::~Window() {
  // The context goes before the window it was made for, and the subsystems last.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(W(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(W(window_), static_cast<SDL_GLContext>(context_)); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(W(window_)); }

// Reads the size in window units and in pixels. A window 800 units wide with a drawable of 1600
// pixels gets a scale of 2. A zero size gives a scale of 1 instead of a division by zero.
void Window::UpdateSize() {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(W(window_), &w, &h);
  SDL_GL_GetDrawableSize(W(window_), &dw, &dh);
  width_ = dw;
  height_ = dh;
  pointScaleX_ = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
  pointScaleY_ = h > 0 ? static_cast<float>(dh) / static_cast<float>(h) : 1.0f;
  Device::screenSize(width_, height_);
}

void Window::SetPaused(bool paused) {
  // Losing focus and being minimised can both be reported for one action; the engine is told only
  // when the state really changes.
  if (paused == paused_) return;
  paused_ = paused;
  if (Engine::HasCurrent()) Engine::Current().ApplicationPause(paused);
}

// Empties the queue, and returns false once a quit has been seen; nothing here clears quit_, so
// later calls return false too. With a null `input`, window, pause and quit events still take
// effect and input events are discarded.
bool Window::PollEvents(InputModule* input) {
  SDL_Event ev;
  // Window units to pixels with y up from the bottom edge.
  auto pixel = [this](int x, int y, InputEvent& e) {
    e.x = static_cast<float>(x) * pointScaleX_;
    // The last pixel row is height_ - 1, so in a drawable 1200 high at scale 2, y = 0 becomes 1199
    // and y = 100 becomes 1199 - 200 = 999.
    e.y = static_cast<float>(height_ - 1) - static_cast<float>(y) * pointScaleY_;
  };
  while (SDL_PollEvent(&ev)) {
    InputEvent e;
    // Stays false for events the window handles itself and for input that has no engine
    // equivalent.
    bool send = false;
    switch (ev.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            // One resize may bring both events. The sizes are read afresh instead of taken from
            // the event, so the second run gives the same result.
            UpdateSize();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            SetPaused(false);
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        e.kind = InputEventKind::PointerMove;
        pixel(ev.motion.x, ev.motion.y, e);
        // SDL can also report a touch as mouse events marked with this id. The flag lets a
        // receiver tell them from a real mouse, since the finger events are sent as well.
        e.fromTouch = ev.motion.which == SDL_TOUCH_MOUSEID;
        send = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::PointerDown : InputEventKind::PointerUp;
        e.button = Button(ev.button.button);
        pixel(ev.button.x, ev.button.y, e);
        e.fromTouch = ev.button.which == SDL_TOUCH_MOUSEID;
        send = e.button >= 0;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key sends repeated downs; dropping them leaves one KeyDown per press.
        if (ev.key.repeat) break;
        e.kind = ev.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp;
        e.key = KeyIndex(ev.key.keysym.sym);
        send = e.key != KeyNames::kNone;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        e.kind = ev.type == SDL_FINGERDOWN ? InputEventKind::FingerDown
                 : ev.type == SDL_FINGERUP ? InputEventKind::FingerUp
                                           : InputEventKind::FingerMove;
        e.finger = static_cast<long long>(ev.tfinger.fingerId);
        // SDL gives finger positions as fractions of the window, from 0 to 1 with y down, so they
        // are multiplied by the pixel size and need no unit scale. In a drawable 1200 high, 0.25
        // becomes 0.75 * 1200 = 900. The top edge gives 1200 here, where the mouse path gives
        // 1199.
        e.x = ev.tfinger.x * static_cast<float>(width_);
        e.y = (1.0f - ev.tfinger.y) * static_cast<float>(height_);
        send = true;
        break;
      default:
        break;
    }
    if (send && input) input->Push(e);
  }
  return !quit_;
}

}  // namespace engine
