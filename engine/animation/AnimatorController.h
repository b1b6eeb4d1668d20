#pragma once
// An animation state machine as content makes it: parameters with their defaults,
// and layers of named states (each playing a clip) and the transitions between
// them. Read once as an asset and shared by every Animator that plays it; names
// are resolved to indices when it is read.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/content/Asset.h"
#include "engine/content/PropertyTable.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
constexpr auto EnumNamesOf(AnimatorParameterType) {
  return engine::EnumNames<AnimatorParameterType>({{"Float", AnimatorParameterType::Float},
                                                   {"Int", AnimatorParameterType::Int},
                                                   {"Bool", AnimatorParameterType::Bool},
                                                   {"Trigger", AnimatorParameterType::Trigger}});
}

// How a transition condition tests its parameter: If / IfNot for bools and
// triggers, Greater / Less for numbers, Equals / NotEqual for ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
constexpr auto EnumNamesOf(AnimatorConditionMode) {
  return engine::EnumNames<AnimatorConditionMode>({{"If", AnimatorConditionMode::If},
                                                   {"IfNot", AnimatorConditionMode::IfNot},
                                                   {"Greater", AnimatorConditionMode::Greater},
                                                   {"Less", AnimatorConditionMode::Less},
                                                   {"Equals", AnimatorConditionMode::Equals},
                                                   {"NotEqual", AnimatorConditionMode::NotEqual}});
}

class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // "default" in content: a number for floats and ints, true/false for bools.
    float defaultNumber = 0;
    bool defaultBool = false;
    bool hasDefault = false;
    bool defaultIsBool = false;
    static void Properties(PropertyDeclaration<Parameter>& s);
  };

  struct State {
    std::string name;
    // What the state plays; a state without a clip only keeps time.
    Asset<AnimationClip> clip;
    // Seconds the state takes at speed 1: its clip's length, or "length" for a
    // state without one. Normalised time is time in state / length.
    float length = 1;
    bool hasLength = false;
    bool loop = true;
    float speed = 1;
    // Moments the state adds to its clip (a footstep, a roar), so a clip made
    // elsewhere, an imported one, can call methods too. Read once with the
    // machine; the state then plays its own copy of the clip.
    std::vector<AnimationClip::Event> events;
    static void Properties(PropertyDeclaration<State>& s);
  };

  struct Condition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    int parameterIndex = -1;  // resolved
    static void Properties(PropertyDeclaration<Condition>& s);
  };

  struct Transition {
    // A state's name, or "Any" for a transition taken from whichever state plays.
    std::string from = kAnyState;
    std::string to;
    std::vector<Condition> conditions;
    // With an exit time the transition waits until the state's normalised time
    // reaches it (and its conditions hold, when it has any).
    bool hasExitTime = false;
    float exitTime = 1;
    // Seconds over which the state left blends into the state entered; 0 cuts.
    float duration = 0;
    // Lets an "Any" transition restart the state it leads to.
    bool canTransitionToSelf = false;
    int fromIndex = -1;  // resolved; -1 for "Any"
    int toIndex = -1;    // resolved
    static void Properties(PropertyDeclaration<Transition>& s);
  };

  // States and the transitions between them. Every layer plays one state at a
  // time; a later layer's curves win over an earlier one's on the same property.
  struct Layer {
    std::string name;
    std::vector<State> states;
    std::vector<Transition> transitions;
    // The state entered at start; the first state when empty.
    std::string defaultState;
    int defaultStateIndex = -1;  // resolved; -1 only when there are no states
    static void Properties(PropertyDeclaration<Layer>& s);

    // -1 when there is none of that name.
    int FindState(std::string_view name) const;
  };

  static constexpr const char* kAnyState = "Any";
  static constexpr const char* kBaseLayer = "Base Layer";

  std::vector<Parameter> parameters;
  // Layer 0 is written at the top level ("states", "transitions",
  // "defaultState"); "layers" adds the others, in order.
  std::vector<Layer> layers = std::vector<Layer>(1, Layer{kBaseLayer, {}, {}, {}, -1});

  static void Properties(PropertyDeclaration<AnimatorController>& s);

  int FindParameter(std::string_view name) const;

  // Checks the names and binds them to indices; returns what is wrong (the first
  // fault found), or an empty text when the machine is sound.
  std::string Resolve(const ComponentRegistry* registry);

 private:
  std::string ResolveLayer(Layer& layer, const ComponentRegistry* registry);
  static std::string AddStateEvents(State& state, const ComponentRegistry* registry);
};

// Reads through the schema, then refuses a machine that does not hold together.
template <>
struct FieldReader<AnimatorController> {
  static void Read(AnimatorController& out, const Json& j, ReadContext& ctx) {
    PropertiesOf<AnimatorController>().ReadObject(&out, j, ctx);
    const std::string fault = out.Resolve(ctx.library ? &ctx.library->registry() : nullptr);
    if (!fault.empty()) ctx.Fail(fault);
  }
};

}  // namespace engine
