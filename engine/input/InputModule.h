#pragma once
// The input module: at frame step 3 it turns the raw events that arrived since the
// last frame (from the window, or from an input script) into this frame's state:
// pointer buttons down/up/held, pointer position, keys, named axes and fingers.
// Game code reads the running engine's module through the facade engine::Input.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec3.h"

namespace engine {

class InputRecorder;

class InputModule : public EngineModule {
 public:
  static constexpr int kButtons = 3;
  static constexpr int kMaxFingers = 10;
  // The mouse counts as one finger on desktop; SDL's own finger ids never take this value.
  static constexpr long long kMouseFinger = -0x7fffffffffffffffLL;

  InputModule();
  ~InputModule() override;
  // A raw event from the platform; applied at the next SampleInput.
  void Push(const InputEvent& event);

  // Plays `script` from now on: on the frames it acts on, its input replaces the real input.
  void script(std::unique_ptr<InputScript> script);
  const InputScript* script() const { return script_.get(); }
  // Writes what the player does to a script file (--record).
  void recorder(std::unique_ptr<InputRecorder> recorder);
  InputRecorder* recorder() const { return recorder_.get(); }
  // Resolves "tap @NAME"; tried in the order added (the UI adds one, the camera another).
  void AddTargetResolver(InputTargetResolver resolver) { resolvers_.push_back(std::move(resolver)); }
  // Receives the script's probe, screenshot, quit, call and set lines.
  void commandHandler(ScriptCommandHandler handler) { commands_ = std::move(handler); }
  // Tells whether the script's wait lines hold.
  void conditionCheck(ScriptConditionCheck check) { conditions_ = std::move(check); }

  void SampleInput() override;
  // The same, with the time given (tests drive it without an engine).
  void Sample(double realNow);

  // --- this frame's state ---
  bool GetMouseButtonDown(int button) const { return Valid(button) && buttons_[button].down; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && buttons_[button].up; }
  bool GetMouseButton(int button) const { return Valid(button) && buttons_[button].held; }
  Vec3 mousePosition() const { return {pointer_.x, pointer_.y, 0}; }
  bool GetKeyDown(std::string_view name) const;
  bool GetKey(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool GetKeyDown(int key) const { return ValidKey(key) && keys_[static_cast<size_t>(key)].down; }
  bool GetKey(int key) const { return ValidKey(key) && keys_[static_cast<size_t>(key)].held; }
  bool GetKeyUp(int key) const { return ValidKey(key) && keys_[static_cast<size_t>(key)].up; }
  // "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W): -1, 0 or 1.
  float GetAxis(std::string_view name) const;
  int touchCount() const { return fingerCount_; }
  // A copy, as fingers are values of this frame.
  Touch GetTouch(int index) const;

 private:
  struct ButtonState {
    bool down = false, up = false, held = false;
  };
  static bool Valid(int button) { return button >= 0 && button < kButtons; }
  static bool ValidKey(int key);
  // Applies one event; false when it would be a second change of the same button,
  // key or finger in this frame (it then waits for the next frame).
  bool Apply(const InputEvent& e);
  Touch* FindFinger(long long id);
  bool FingerEvent(InputEventKind kind, long long id, Vec2 at);
  // Applies events from the front of `events` until one must wait; removes the applied ones.
  void Drain(std::vector<InputEvent>& events);

  std::vector<InputEvent> queue_;     // real events not applied yet
  std::vector<InputEvent> scripted_;  // the script's events not applied yet
  std::unique_ptr<InputScript> script_;
  std::unique_ptr<InputRecorder> recorder_;
  std::vector<InputTargetResolver> resolvers_;
  ScriptCommandHandler commands_;
  ScriptConditionCheck conditions_;

  std::array<ButtonState, kButtons> buttons_{};
  std::vector<ButtonState> keys_;
  Vec2 pointer_;
  std::array<Touch, kMaxFingers> fingers_{};
  std::array<long long, kMaxFingers> fingerIds_{};
  std::array<bool, kMaxFingers> fingerChanged_{};  // began or ended this frame
  int fingerCount_ = 0;
};

}  // namespace engine
