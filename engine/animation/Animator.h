#pragma once
// Plays an AnimatorController on an object, for characters and UI alike: named
// parameters (triggers, bools, floats, ints) that game code sets move each layer
// between its states through the controller's transitions, and each layer's state
// plays its clip on the properties it names below this object. A transition with
// a duration blends the state left into the state entered.
//
// Each curve is bound to its target once, when the animator binds (on Awake or
// when the controller changes); a frame only samples and writes.

#include <memory>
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
  Normal,          // each frame, game time: stops while the game is paused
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
        .Add("updateMode", &Animator::updateMode_)
        .Check([](const Animator& a) { return a.MissingTarget(); });
  }

  // The first curve or event whose object or component is not below this
  // animator's object, described for a content error; "" when all are there.
  std::string MissingTarget() const;

  void Awake() override;
  // Every layer starts over in its default state, showing its first pose at once.
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;

  // Moves the machine on by `deltaTime` seconds (before `speed`): advances each
  // layer's state (firing the clip events it passes), takes at most one
  // transition per layer whose conditions hold, and applies the pose. The engine
  // calls it on its own; a director that owns the timing calls it itself. A
  // layer in a blend takes no transition until the blend is over, and the state
  // blending out fires no events.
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

  // Jumps straight into a state at a normalised time, without a transition,
  // cutting off what the layer played; its pose shows at once and its time runs
  // from the next frame. A state the layer lacks is logged and changes nothing.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool HasState(std::string_view stateName, int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  int layerCount() const;

  float speed() const { return speed_; }
  void speed(float value) { speed_ = value; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void updateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  const Asset<AnimatorController>& controller() const { return controller_; }
  // Swapping the controller puts every parameter back to its default and enters
  // the new default states.
  void controller(Asset<AnimatorController> value);

 private:
  struct Value {
    float number = 0;   // floats and ints
    bool flag = false;  // bools and triggers
  };
  struct LayerState {
    int state = -1;
    float normalizedTime = 0;  // 1 per pass of the state; 2.5 is half way through the third
    // The state being blended out, while a transition's blend runs.
    int previous = -1;
    float previousNormalizedTime = 0;
    float blendElapsed = 0;
    float blendDuration = 0;
    // Events fire as time passes them; on a state's first step from where it began.
    bool eventsFromStart = true;
    long long playedOnFrame = -1;
  };
  // One animated property of one object, found when the animator binds.
  struct Binding {
    std::shared_ptr<LifeToken> alive;
    void* object = nullptr;
    const Property* property = nullptr;
    int channel = -1;
  };
  struct EventTarget {
    std::shared_ptr<LifeToken> alive;
    void* object = nullptr;
    const PropertyMethod* method = nullptr;
  };

  void Rebind();
  void BindClip(const AnimatorController::Layer& layer, const AnimatorController::State& state);
  int BindingFor(const PropertyPath& path, void* object, const std::shared_ptr<LifeToken>& alive);
  // The parameter's index when it exists with one of the accepted types, else -1
  // (after a warning the first time for that name).
  int Lookup(std::string_view name, unsigned typeMask, const char* what) const;
  Value ValueAt(int index) const;
  bool ConditionHolds(const AnimatorController::Condition& c) const;
  void Step(float deltaTime, bool fromFrame);
  void AdvanceLayer(int layer, float deltaTime);
  void TakeTransition(int layer);
  void Enter(int layer, int state, float normalizedTime, float blendDuration);
  void FireEvents(int layer, float from, float to);
  // The values of the bindings the two states drive, as the blend between them begins.
  void SnapshotBlendStart(int layer, int stateA, int stateB);
  void Apply();
  void ApplyLayer(int layer);
  // Samples a state's curves into `values` (4 per binding), marking `bit` in the mask.
  void SampleState(int layer, int state, float normalizedTime, unsigned char bit);
  void Write(const Binding& binding, const float* values);

  const AnimatorController::State& StateAt(int layer, int state) const;
  size_t StateSlot(int layer, int state) const { return layerFirstState_[static_cast<size_t>(layer)] + state; }
  // Moves a normalised time on by `seconds` of the state.
  static float Later(const AnimatorController::State& state, float normalizedTime, float seconds);
  // Seconds into the state's clip: wrapped when it loops, held past its end when not.
  static float ClipTime(const AnimatorController::State& state, float normalizedTime);

  Asset<AnimatorController> controller_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;

  std::vector<Value> values_;
  std::vector<LayerState> layers_;
  bool bound_ = false;
  mutable std::vector<std::string> warned_;
  // Counts state entries and rebinds, so an event that changes what plays stops
  // the events after it.
  unsigned changes_ = 0;

  // What the clips drive, bound once. Every state of every layer has a slot;
  // its curves' bindings and its events' targets are runs in the flat lists.
  std::vector<Binding> bindings_;
  std::vector<size_t> layerFirstState_;
  std::vector<size_t> stateFirstCurve_;  // per slot, one past the end after the last
  std::vector<int> curveBinding_;        // -1 where the target is missing
  std::vector<size_t> stateFirstEvent_;
  std::vector<EventTarget> eventTargets_;
  // Scratch for blends, sized when binding, four numbers per binding: the two
  // states' samples and, for a property only one of them drives, its value when
  // the blend began.
  std::vector<float> blendFrom_;
  std::vector<float> blendTo_;
  std::vector<float> blendStart_;
  std::vector<unsigned char> blendMask_;
};

}  // namespace engine
