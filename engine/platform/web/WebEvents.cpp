#include "engine/platform/web/WebEvents.h"

#include <emscripten/em_asm.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Screen.h"
#include "engine/platform/web/WebCanvas.h"

namespace engine {

namespace {

// KeyboardEvent.key for the keys whose name differs from ours; letters, digits,
// punctuation and F1..F12 are the same text.
int KeyIndex(const EmscriptenKeyboardEvent& e) {
  const std::string_view key = e.key;
  if (std::strcmp(e.code, "NumpadEnter") == 0) return KeyNames::Find("enter");
  struct Named {
    std::string_view web, ours;
  };
  static constexpr Named kNamed[] = {
      {" ", "space"},           {"Enter", "return"},        {"Escape", "escape"},      {"Backspace", "backspace"},
      {"Tab", "tab"},           {"Delete", "delete"},       {"Insert", "insert"},      {"Home", "home"},
      {"End", "end"},           {"PageUp", "page up"},      {"PageDown", "page down"}, {"ArrowLeft", "left"},
      {"ArrowRight", "right"},  {"ArrowUp", "up"},          {"ArrowDown", "down"},     {"CapsLock", "caps lock"},
      {"Pause", "pause"},       {"PrintScreen", "print screen"}, {"ContextMenu", "menu"}, {"ScrollLock", "scroll lock"},
  };
  for (const Named& n : kNamed) {
    if (key == n.web) return KeyNames::Find(n.ours);
  }
  // Shift, Control and Alt tell their side only in `code`.
  static constexpr Named kSided[] = {{"ShiftLeft", "left shift"}, {"ShiftRight", "right shift"},
                                     {"ControlLeft", "left ctrl"}, {"ControlRight", "right ctrl"},
                                     {"AltLeft", "left alt"},      {"AltRight", "right alt"}};
  for (const Named& n : kSided) {
    if (std::string_view(e.code) == n.web) return KeyNames::Find(n.ours);
  }
  if (key.size() == 1 || (key.size() <= 3 && (key[0] == 'F' || key[0] == 'f'))) return KeyNames::Find(key);
  return KeyNames::kNone;
}

int Button(unsigned short webButton) {
  switch (webButton) {
    case 0:
      return 0;
    case 1:
      return 2;  // the browser's middle button is 1
    case 2:
      return 1;
    default:
      return -1;
  }
}

}  // namespace

// The html5 callbacks are plain functions with a user pointer: this is where they
// reach the object's insides.
struct WebEvents::Access {
  static WebEvents& Of(void* user) { return *static_cast<WebEvents*>(user); }

  // CSS pixels on the canvas to drawing-buffer pixels, y up from the bottom.
  static void Place(WebEvents& w, double x, double y, InputEvent& e) {
    const float ratio = w.canvas_.pixelRatio();
    e.x = static_cast<float>(x) * ratio;
    e.y = static_cast<float>(w.canvas_.height() - 1) - static_cast<float>(y) * ratio;
  }

  static void Send(WebEvents& w, const InputEvent& e) {
    if (w.input_) w.input_->Push(e);
  }

  static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* m, void* user) {
    WebEvents& w = Of(user);
    InputEvent e;
    Place(w, m->targetX, m->targetY, e);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      e.kind = InputEventKind::PointerMove;
    } else {
      e.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEventKind::PointerDown : InputEventKind::PointerUp;
      e.button = Button(m->button);
      if (e.button < 0) return EM_FALSE;
      if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) w.Gesture();
    }
    Send(w, e);
    return EM_TRUE;
  }

  // Every touch is a finger; the first one down also moves the pointer, as a
  // phone's system does for apps that read only the pointer.
  static EM_BOOL Touch(int type, const EmscriptenTouchEvent* t, void* user) {
    WebEvents& w = Of(user);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) w.Gesture();
    for (int i = 0; i < t->numTouches; ++i) {
      const EmscriptenTouchPoint& p = t->touches[i];
      if (!p.isChanged) continue;
      InputEvent finger;
      Place(w, p.targetX, p.targetY, finger);
      finger.finger = p.identifier;
      InputEvent pointer = finger;
      pointer.fromTouch = true;
      switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
          finger.kind = InputEventKind::FingerDown;
          if (w.primaryTouch_ < 0) {
            w.primaryTouch_ = p.identifier;
            pointer.kind = InputEventKind::PointerMove;
            Send(w, pointer);
            pointer.kind = InputEventKind::PointerDown;
            Send(w, pointer);
          }
          break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
          finger.kind = InputEventKind::FingerMove;
          if (p.identifier == w.primaryTouch_) {
            pointer.kind = InputEventKind::PointerMove;
            Send(w, pointer);
          }
          break;
        default:  // end and cancel
          finger.kind = InputEventKind::FingerUp;
          if (p.identifier == w.primaryTouch_) {
            w.primaryTouch_ = -1;
            pointer.kind = InputEventKind::PointerUp;
            Send(w, pointer);
          }
          break;
      }
      Send(w, finger);
    }
    // Handled: the browser must not also scroll, zoom, or make mouse events of it.
    return EM_TRUE;
  }

  static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* k, void* user) {
    WebEvents& w = Of(user);
    const int key = KeyIndex(*k);
    if (key == KeyNames::kNone) return EM_FALSE;  // the browser's own keys stay the browser's
    if (k->repeat) return EM_TRUE;
    InputEvent e;
    e.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp;
    e.key = key;
    Send(w, e);
    return EM_TRUE;
  }

  static EM_BOOL Resize(int, const EmscriptenUiEvent*, void* user) {
    Of(user).CheckSize();
    return EM_FALSE;
  }

  // A lost WebGL context takes every buffer, texture and shader with it. The game
  // pauses; when the browser gives a context back, the page starts again, which
  // rebuilds them all (the profile is saved at every change, so nothing is lost
  // but the level under way).
  static EM_BOOL ContextLost(int, const void*, void* user) {
    WebEvents& w = Of(user);
    w.contextLost_ = true;
    w.SetPaused(true);
    return EM_TRUE;  // handled: the browser may then restore it
  }
  static EM_BOOL ContextRestored(int, const void*, void*) {
    EM_ASM(location.reload());
    return EM_TRUE;
  }

  static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* v, void* user) {
    Of(user).SetPaused(v->hidden);
    return EM_FALSE;
  }
};

WebEvents::WebEvents(WebCanvas& canvas, InputModule* input, Engine* engine, Screen* screen)
    : canvas_(canvas), input_(input), engine_(engine), screen_(screen) {
  const char* target = canvas_.selector().c_str();
  emscripten_set_mousedown_callback(target, this, EM_TRUE, Access::Mouse);
  emscripten_set_mouseup_callback(target, this, EM_TRUE, Access::Mouse);
  emscripten_set_mousemove_callback(target, this, EM_TRUE, Access::Mouse);
  emscripten_set_touchstart_callback(target, this, EM_TRUE, Access::Touch);
  emscripten_set_touchmove_callback(target, this, EM_TRUE, Access::Touch);
  emscripten_set_touchend_callback(target, this, EM_TRUE, Access::Touch);
  emscripten_set_touchcancel_callback(target, this, EM_TRUE, Access::Touch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Access::Key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Access::Key);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, Access::Resize);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, Access::Visibility);
  emscripten_set_webglcontextlost_callback(target, this, EM_FALSE, Access::ContextLost);
  emscripten_set_webglcontextrestored_callback(target, this, EM_FALSE, Access::ContextRestored);
  if (screen_) screen_->size(canvas_.width(), canvas_.height());
}

WebEvents::~WebEvents() {
  const char* target = canvas_.selector().c_str();
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextlost_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextrestored_callback(target, nullptr, EM_FALSE, nullptr);
}

void WebEvents::CheckSize() {
  if (canvas_.UpdateSize() && screen_) screen_->size(canvas_.width(), canvas_.height());
}

void WebEvents::SetPaused(bool paused) {
  if (contextLost_) paused = true;  // nothing can draw until the page starts again
  if (paused == paused_) return;
  paused_ = paused;
  if (engine_) engine_->ApplicationPause(paused);
}

void WebEvents::Gesture() {
  if (gestured_) return;
  gestured_ = true;
  if (onFirstGesture_) onFirstGesture_();
}

}  // namespace engine
