#pragma once
// The animation state machine on a character: named parameters (triggers, bools,
// floats, ints) that game code sets, and the states on layer 0 that they move
// between through the transitions of the content's AnimatorController.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/content/Asset.h"
#include "engine/content/EnumNames.h"
#include "engine/core/Component.h"

namespace engine {

enum class AnimatorUpdateMode {
  Normal,          // each frame, game time
  AnimatePhysics,  // each physics step
  UnscaledTime,    // each frame, real time
};
constexpr auto EnumNamesOf(AnimatorUpdateMode) {
  return engine::EnumNames<AnimatorUpdateMode>({{"Normal", AnimatorUpdateMode::Normal},
                                                {"AnimatePhysics", AnimatorUpdateMode::AnimatePhysics},
                                                {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
}

class Animator : public Component {
 public:
  static void Properties(PropertyDeclaration<Animator>& s) {
    s.Add("controller", &Animator::controller_)
        .Add("speed", &Animator::speed_)
        .Add("updateMode", &Animator::updateMode_);
  }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  // Moves the machine on by `deltaTime` seconds (before `speed`): advances the
  // state's time, then takes at most one transition whose conditions hold. The
  // engine calls it on its own; a director that owns the timing calls it itself.
  void Advance(float deltaTime);

  // Parameters. A name the controller does not declare, or one of another type,
  // is logged once per name and otherwise ignored (reads give 0 / false).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  // Reads a bool, or whether a trigger is set and not yet used.
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Jumps straight into a state at a normalised time, without a transition.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  int layerCount() const { return 1; }

  float speed() const { return speed_; }
  void speed(float value) { speed_ = value; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void updateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  const Asset<AnimatorController>& controller() const { return controller_; }
  // Swapping the controller puts every parameter back to its default and enters
  // the new default state.
  void controller(Asset<AnimatorController> value);

 private:
  struct Value {
    float number = 0;   // floats and ints
    bool flag = false;  // bools and triggers
  };
  struct Layer {
    int state = -1;
    float normalizedTime = 0;
  };

  void Rebind();
  // The parameter's index when it exists with one of the accepted types, else -1
  // (after a warning the first time for that name).
  int Lookup(std::string_view name, unsigned typeMask, const char* what) const;
  Value ValueAt(int index) const;
  bool ConditionHolds(const AnimatorController::Condition& c) const;
  void Enter(int state, float normalizedTime);

  Asset<AnimatorController> controller_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;

  std::vector<Value> values_;
  Layer layer_;
  bool bound_ = false;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
