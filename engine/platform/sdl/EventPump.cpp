/*
 * Drains SDL's event queue on each Poll and splits it two ways: mouse, key and finger events
 * become InputEvents for the input module, while window and app events change the pause and quit
 * state and the screen's size. SDL key and button codes are translated first, and those without a
 * counterpart are dropped. Positions use the Window's current pixel size and scale, so a resize in
 * the queue takes effect before the events behind it are converted.
 */
#include "engine/platform/sdl/EventPump.h"

#include <SDL.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/SdlLibrary.h"
#include "engine/platform/sdl/Window.h"

namespace engine {

namespace {

// Goes from keycode to name to KeyNames index, with kNone for a key not listed. Keycodes follow
// the keyboard layout, so a key counts as what it types, not where it sits.
int KeyIndex(SDL_Keycode k) {
  // SDL's keycodes for letters and digits are their ASCII codes, so the cast yields the name
  // itself: SDLK_a is 97, which gives "a".
  if (k >= SDLK_a && k <= SDLK_z) return KeyNames::Find(std::string(1, static_cast<char>(k)));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyNames::Find(std::string(1, static_cast<char>(k)));
  // Relies on SDL numbering F1 to F12 in a row: F5 is 4 past F1, plus 1 makes "f5".
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyNames::Find("f" + std::to_string(k - SDLK_F1 + 1));
  // Brackets keep the keypad apart from the main row: keypad 7 is "[7]", not "7". Keypad 0 has its
  // own case below because SDL numbers it after 9, outside this run.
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
    // The keypad's key is "enter" and the main one "return", so the two can be told apart.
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

// SDL counts left, middle, right as 1, 2, 3; input events use 0 for left, 1 for right and 2 for
// middle. Other buttons give -1, which Poll drops.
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

}  // namespace

EventPump::EventPump(Window& window, InputModule* input, Engine* engine, Screen* screen)
    : window_(window), input_(input), engine_(engine), screen_(screen) {
  if (screen_) screen_->size(window_.width(), window_.height());
}

// The window has to measure itself first, since the screen is given the width and height stored
// there.
void EventPump::Resized() {
  window_.UpdateSize();
  if (screen_) screen_->size(window_.width(), window_.height());
}

// Passes on changes only. Minimising can bring both a minimised and a focus-lost event, and the
// engine then hears of one pause. The state is a flag, not a count, so a single resume event ends
// the pause however many events asked for it.
void EventPump::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (engine_) engine_->ApplicationPause(paused);
}

bool EventPump::Poll() {
  SDL_Event ev;
  // Window units to pixels with y up from the bottom edge.
  auto pixel = [this](int x, int y, InputEvent& e) {
    // Example: a 720x1280 window drawn at 1440x2560 has scales of 2, so the point (10, 20) becomes
    // x = 20 and y = 2559 - 40 = 2519.
    e.x = static_cast<float>(x) * window_.pointScaleX();
    e.y = static_cast<float>(window_.height() - 1) - static_cast<float>(y) * window_.pointScaleY();
  };
  while (window_.sdl().PollEvent(&ev)) {
    // A fresh event each time round, so no field carries over from the one before; `send` stays
    // false for events that are not input.
    InputEvent e;
    bool send = false;
    switch (ev.type) {
      case SDL_QUIT:
        // The loop goes on after this, so events queued behind the quit are still handled. Nothing
        // clears the flag, and later polls return false too.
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
          // One resize may raise both events; measuring twice gives the same result.
          case SDL_WINDOWEVENT_RESIZED:
            Resized();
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
        // SDL can make mouse events out of touches and marks them with this id. Such a touch
        // arrives as a pointer event here and as a finger event below, and the flag lets a reader
        // tell it from a real mouse.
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
        // A held key repeats its key-down event; only the first press is passed on.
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
        // SDL gives touches as fractions of the window from its top left, so the pixel size alone
        // converts them, without the point scale. A touch a quarter of the way down a 2560-pixel
        // height gives y = 0.75 * 2560 = 1920.
        e.x = ev.tfinger.x * static_cast<float>(window_.width());
        e.y = (1.0f - ev.tfinger.y) * static_cast<float>(window_.height());
        send = true;
        break;
      default:
        break;
    }
    if (send && input_) input_->Push(e);
  }
  return !quit_;
}

}  // namespace engine
