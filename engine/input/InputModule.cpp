/*
 * Turns queued raw events into one frame's state of buttons, keys and fingers. Push only appends;
 * Sample clears the previous frame's down and up flags, drops ended fingers, asks the script to
 * play, then drains either the script's events or the real ones through Apply. An event that would
 * change the same button, key or finger a second time stays queued with everything behind it, so a
 * quick press and release show up on two frames. The recorder looks last, at the finished state.
 */
#include "engine/input/InputModule.h"

#include "engine/core/Engine.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/KeyNames.h"

namespace engine {

namespace {
constexpr size_t kQueueReserve = 256;
}  // namespace

InputModule::InputModule() : keys_(static_cast<size_t>(KeyNames::count())) {
  queue_.reserve(kQueueReserve);
  scripted_.reserve(kQueueReserve);
}

InputModule::~InputModule() = default;

void InputModule::Push(const InputEvent& event) { queue_.push_back(event); }

void InputModule::script(std::unique_ptr<InputScript> script) { script_ = std::move(script); }

void InputModule::recorder(std::unique_ptr<InputRecorder> recorder) { recorder_ = std::move(recorder); }

bool InputModule::ValidKey(int key) { return key >= 0 && key < KeyNames::count(); }

void InputModule::SampleInput() { Sample(Engine::HasCurrent() ? Engine::Current().clock().realTime : 0.0); }

void InputModule::Sample(double realNow) {
  // Only the edge flags are per frame; held carries over until an opposite event changes it.
  for (auto& b : buttons_) b.down = b.up = false;
  for (auto& k : keys_) k.down = k.up = false;
  // Fingers that lifted last frame are gone; the rest stand still until an event moves them.
  int kept = 0;
  // Compacts the three parallel finger arrays in place: if the second of three fingers ended, the
  // third moves to slot 1. kept never passes i, so no unread slot is overwritten.
  for (int i = 0; i < fingerCount_; ++i) {
    if (fingers_[i].phase == TouchPhase::Ended || fingers_[i].phase == TouchPhase::Canceled) continue;
    fingers_[kept] = fingers_[i];
    fingerIds_[kept] = fingerIds_[i];
    fingers_[kept].phase = TouchPhase::Stationary;
    fingers_[kept].deltaPosition = {};
    fingerChanged_[kept] = false;
    ++kept;
  }
  fingerCount_ = kept;

  const bool scripted = script_ && script_->Play(realNow, scripted_, resolvers_, commands_, conditions_);
  // The second test keeps the script in charge while events it queued earlier still wait, even on
  // a frame where Play returns false.
  if (scripted || !scripted_.empty()) {
    // The script owns these frames: what the real player does meanwhile is dropped.
    queue_.clear();
    Drain(scripted_);
  } else {
    Drain(queue_);
  }
  if (recorder_) recorder_->Observe(realNow, *this);
}

void InputModule::Drain(std::vector<InputEvent>& events) {
  // Stops at the first refused event instead of skipping it, which keeps arrival order. With down,
  // up, move queued for one button, this frame applies the down; the up and the move wait for the
  // next.
  size_t applied = 0;
  while (applied < events.size() && Apply(events[applied])) ++applied;
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(applied));
}

bool InputModule::Apply(const InputEvent& e) {
  const Vec2 at{e.x, e.y};
  switch (e.kind) {
    case InputEventKind::PointerMove:
      pointer_ = at;
      // While the primary button is held the mouse also drives a finger, so touch code works with
      // it. Events made from a touch are left out, as the real finger reports itself.
      if (!e.fromTouch && buttons_[0].held) FingerEvent(InputEventKind::FingerMove, kMouseFinger, at);
      return true;
    case InputEventKind::PointerDown: {
      if (!Valid(e.button)) return true;
      ButtonState& b = buttons_[e.button];
      // Tested before pointer_ is set, so a press that must wait does not move the pointer a frame
      // early.
      if (b.down || b.up) return false;
      pointer_ = at;
      // A repeated down is consumed without a new down edge; returning false here would hold up
      // the queue.
      if (b.held) return true;
      b.held = b.down = true;
      if (e.button == 0 && !e.fromTouch) FingerEvent(InputEventKind::FingerDown, kMouseFinger, at);
      return true;
    }
    case InputEventKind::PointerUp: {
      if (!Valid(e.button)) return true;
      ButtonState& b = buttons_[e.button];
      if (b.down || b.up) return false;
      pointer_ = at;
      if (!b.held) return true;
      // held drops in the same frame that up is raised, so a button is not held on its release
      // frame.
      b.held = false;
      b.up = true;
      if (e.button == 0 && !e.fromTouch) FingerEvent(InputEventKind::FingerUp, kMouseFinger, at);
      return true;
    }
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp: {
      if (!ValidKey(e.key)) return true;
      ButtonState& k = keys_[static_cast<size_t>(e.key)];
      if (k.down || k.up) return false;
      const bool pressing = e.kind == InputEventKind::KeyDown;
      if (k.held == pressing) return true;  // key repeat, or an up without a down
      k.held = pressing;
      (pressing ? k.down : k.up) = true;
      return true;
    }
    case InputEventKind::FingerDown:
    case InputEventKind::FingerMove:
    case InputEventKind::FingerUp:
      return FingerEvent(e.kind, e.finger, at);
  }
  return true;
}

Touch* InputModule::FindFinger(long long id) {
  for (int i = 0; i < fingerCount_; ++i) {
    if (fingerIds_[i] == id) return &fingers_[i];
  }
  return nullptr;
}

bool InputModule::FingerEvent(InputEventKind kind, long long id, Vec2 at) {
  Touch* t = FindFinger(id);
  // Index of the found finger in the parallel arrays; it is read only after t has been checked.
  const size_t slot = t ? static_cast<size_t>(t - fingers_.data()) : 0;
  switch (kind) {
    case InputEventKind::FingerDown: {
      if (t) return true;
      if (fingerCount_ == kMaxFingers) return true;
      // The lowest id no finger on the screen uses, as phones number their touches.
      int fingerId = 0;
      for (;;) {
        bool taken = false;
        // With ids 0 and 2 in use the new finger gets 1. A finger that ended this frame still
        // occupies its id until the next Sample.
        for (int i = 0; i < fingerCount_; ++i) taken = taken || fingers_[i].fingerId == fingerId;
        if (!taken) break;
        ++fingerId;
      }
      const int n = fingerCount_++;
      fingers_[n] = Touch{fingerId, at, {}, TouchPhase::Began};
      fingerIds_[n] = id;
      fingerChanged_[n] = true;
      return true;
    }
    case InputEventKind::FingerMove:
      if (!t) return true;
      // Adds up over the frame: moves from x 10 to 14 and then to 20 leave a delta of 10.
      t->deltaPosition += at - t->position;
      t->position = at;
      // A finger that began this frame stays Began even if it also moves.
      if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
      return true;
    case InputEventKind::FingerUp:
      if (!t) return true;
      // A finger that began this frame cannot end in it: the lift waits, giving Began now and
      // Ended on the next frame.
      if (fingerChanged_[slot]) return false;
      t->deltaPosition += at - t->position;
      t->position = at;
      t->phase = TouchPhase::Ended;
      fingerChanged_[slot] = true;
      return true;
    default:
      return true;
  }
}

bool InputModule::GetKeyDown(std::string_view name) const { return GetKeyDown(KeyNames::Find(name)); }
bool InputModule::GetKey(std::string_view name) const { return GetKey(KeyNames::Find(name)); }
bool InputModule::GetKeyUp(std::string_view name) const { return GetKeyUp(KeyNames::Find(name)); }

float InputModule::GetAxis(std::string_view name) const {
  // The names are looked up once, on the first call, and the indices are reused from then on.
  static const int left = KeyNames::Find("left"), right = KeyNames::Find("right"), up = KeyNames::Find("up"),
                   down = KeyNames::Find("down"), a = KeyNames::Find("a"), d = KeyNames::Find("d"),
                   w = KeyNames::Find("w"), s = KeyNames::Find("s");
  auto held = [this](int k1, int k2) { return GetKey(k1) || GetKey(k2) ? 1.0f : 0.0f; };
  // Opposite directions cancel: right and A held together give 1 - 1 = 0, while right and D
  // together still give 1.
  if (name == "Horizontal") return held(right, d) - held(left, a);
  if (name == "Vertical") return held(up, w) - held(down, s);
  return 0.0f;
}

Touch InputModule::GetTouch(int index) const {
  if (index < 0 || index >= fingerCount_) return Touch{};
  return fingers_[static_cast<size_t>(index)];
}

}  // namespace engine
