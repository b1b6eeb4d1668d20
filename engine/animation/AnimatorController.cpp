/*
 * Reads an animation state machine from its content fields, then checks it and binds names to
 * indices. The declarations fill parameters and layers, and also note what the values alone cannot
 * show, such as whether a length was written. FieldReader then calls Resolve, which takes the
 * parameters first, because conditions look them up, and the layers after them. Within a layer,
 * states are settled before the default state and the transitions that name them. The first fault
 * ends the work and travels back as text.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {

const char* TypeText(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

// An Int takes the four comparing modes, but a Float only Greater and Less: an exact match on a
// Float is refused. ResolveLayer relies on this to reject a condition before it is ever evaluated.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
      return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      return type == AnimatorParameterType::Int;
  }
  return false;
}

}  // namespace

void AnimatorController::Parameter::Properties(PropertyDeclaration<Parameter>& s) {
  s.Add("name", &Parameter::name)
      .Add("type", &Parameter::type)
      .Custom("default", [](Parameter& p, const Json& j, ReadContext& ctx) {
        // Either kind of value is accepted here without a look at the parameter's type. The kind
        // is recorded in defaultIsBool, and Resolve compares it with the type once the whole
        // machine has been read.
        if (j.is_boolean()) {
          p.defaultBool = j.get<bool>();
          p.defaultIsBool = true;
        } else if (j.is_number()) {
          p.defaultNumber = j.get<float>();
          p.defaultIsBool = false;
        } else {
          ctx.Fail(std::string("expected a number or true/false, found ") + JsonTypeName(j));
        }
        p.hasDefault = true;
      });
}

void AnimatorController::State::Properties(PropertyDeclaration<State>& s) {
  s.Add("name", &State::name)
      .Add("clip", &State::clip)
      .Custom("length",
              [](State& st, const Json& j, ReadContext& ctx) {
                FieldReader<float>::Read(st.length, j, ctx);
                // Length starts at 1, so its value cannot tell whether content wrote it.
                // ResolveLayer needs to know, since a state with a clip may not set one.
                st.hasLength = true;
              })
      .Add("loop", &State::loop)
      .Add("speed", &State::speed)
      .Add("events", &State::events);
}

void AnimatorController::Condition::Properties(PropertyDeclaration<Condition>& s) {
  s.Add("parameter", &Condition::parameter).Add("mode", &Condition::mode).Add("threshold", &Condition::threshold);
}

void AnimatorController::Transition::Properties(PropertyDeclaration<Transition>& s) {
  s.Add("from", &Transition::from)
      .Add("to", &Transition::to)
      .Add("conditions", &Transition::conditions)
      .Add("hasExitTime", &Transition::hasExitTime)
      .Add("exitTime", &Transition::exitTime)
      .Add("duration", &Transition::duration)
      .Add("canTransitionToSelf", &Transition::canTransitionToSelf);
}

void AnimatorController::Layer::Properties(PropertyDeclaration<Layer>& s) {
  s.Add("name", &Layer::name)
      .Add("states", &Layer::states)
      .Add("transitions", &Layer::transitions)
      .Add("defaultState", &Layer::defaultState);
}

void AnimatorController::Properties(PropertyDeclaration<AnimatorController>& s) {
  // The base layer's fields sit at the top level of the machine.
  s.Add("parameters", &AnimatorController::parameters)
      .Custom("states", [](AnimatorController& c, const Json& j,
                           ReadContext& ctx) { FieldReader<std::vector<State>>::Read(c.layers[0].states, j, ctx); })
      .Custom("transitions",
              [](AnimatorController& c, const Json& j, ReadContext& ctx) {
                // Indexing layer 0 is valid during the read because a controller is constructed
                // with its base layer already in place.
                FieldReader<std::vector<Transition>>::Read(c.layers[0].transitions, j, ctx);
              })
      .Custom("defaultState",
              [](AnimatorController& c, const Json& j, ReadContext& ctx) {
                FieldReader<std::string>::Read(c.layers[0].defaultState, j, ctx);
              })
      .Custom("layers", [](AnimatorController& c, const Json& j, ReadContext& ctx) {
        // Read into a separate list and then appended, so the base layer keeps index 0. Two
        // entries in content become layers[1] and layers[2].
        std::vector<Layer> more;
        FieldReader<std::vector<Layer>>::Read(more, j, ctx);
        for (Layer& layer : more) c.layers.push_back(std::move(layer));
      });
}

// Returns the first match, which the duplicate check in ResolveLayer depends on.
int AnimatorController::Layer::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// A null registry is accepted as long as no state declares events; AddStateEvents refuses it
// otherwise.
std::string AnimatorController::Resolve(const ComponentRegistry* registry) {
  for (size_t i = 0; i < parameters.size(); ++i) {
    const Parameter& p = parameters[i];
    if (p.name.empty()) return "parameters[" + std::to_string(i) + "]: a parameter needs a name";
    // The lookup yields the first holder of a name, so a later one gets an index other than its
    // own. With "Speed", "Jump", "Speed", the check at i = 2 finds 0 and reports the duplicate.
    if (FindParameter(p.name) != static_cast<int>(i)) return "parameter '" + p.name + "' is declared twice";
    if (p.hasDefault) {
      const bool wantsBool = p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger;
      if (wantsBool != p.defaultIsBool) {
        return std::string("parameter '") + p.name + "' is a " + TypeText(p.type) + " but its default is " +
               (p.defaultIsBool ? "true/false" : "a number");
      }
      // The round trip through int drops any fraction: 2.5 becomes 2 and is refused, while 3.0
      // comes back equal and passes.
      if (p.type == AnimatorParameterType::Int &&
          p.defaultNumber != static_cast<float>(static_cast<int>(p.defaultNumber))) {
        return "parameter '" + p.name + "' is an Int but its default is not a whole number";
      }
    }
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    // Messages count as content does, where "layers" leaves out the base layer: layers[1] in
    // memory is reported as "layers[0]". Faults in the base layer get no prefix, as its fields sit
    // at the top level.
    const std::string where = i == 0 ? std::string() : "layers[" + std::to_string(i - 1) + "]: ";
    if (layers[i].name.empty()) return where + "a layer needs a name";
    // The comparison starts at the base layer, so an added layer cannot reuse its name either.
    for (size_t k = 0; k < i; ++k) {
      if (layers[k].name == layers[i].name) return where + "layer '" + layers[i].name + "' is declared twice";
    }
    const std::string fault = ResolveLayer(layers[i], registry);
    if (!fault.empty()) return where + fault;
  }
  return {};
}

// Merges the state's events into a private copy of its clip and returns a fault text, or an empty
// one. The state gets the new clip only after every event has passed, so a fault leaves st.clip as
// it was.
std::string AnimatorController::AddStateEvents(State& st, const ComponentRegistry* registry) {
  if (st.events.empty()) return {};
  const std::string where = "state '" + st.name + "': ";
  if (!st.clip) return where + "events need a clip to play with";
  if (!registry) return where + "events need the content library to check their methods";
  // The clip asset may be shared with other states, so the events go into a copy and do not show
  // up wherever else the clip plays.
  auto clip = std::make_shared<AnimationClip>(*st.clip);
  for (size_t i = 0; i < st.events.size(); ++i) {
    AnimationClip::Event& e = st.events[i];
    const std::string at = where + "events[" + std::to_string(i) + "]: ";
    const std::string fault = e.target.ResolveMethod(e.method, *registry);
    if (!fault.empty()) return at + fault;
    // Both ends are allowed: a 2 s clip accepts events at 0 and at 2, but not at 2.1.
    if (e.time < 0 || e.time > clip->length) {
      return at + "its time " + std::to_string(e.time) + " is outside the clip (0 to " + std::to_string(clip->length) +
             " s)";
    }
    clip->events.push_back(e);
  }
  // The appended events have to be merged into time order. Stable sorting keeps the clip's own
  // event ahead of an added one at the same time: own 0.5 with added 0.2 and 0.5 gives 0.2, own
  // 0.5, added 0.5.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.time < b.time; });
  st.clip = Asset<AnimationClip>(std::move(clip));
  return {};
}

std::string AnimatorController::ResolveLayer(Layer& layer, const ComponentRegistry* registry) {
  for (size_t i = 0; i < layer.states.size(); ++i) {
    State& st = layer.states[i];
    if (st.name.empty()) return "states[" + std::to_string(i) + "]: a state needs a name";
    // The name is reserved because a transition's "from" uses it for every state; a state called
    // that could not be told apart as a source.
    if (st.name == kAnyState) return std::string("no state may be called '") + kAnyState + "'";
    if (layer.FindState(st.name) != static_cast<int>(i)) return "state '" + st.name + "' is declared twice";
    if (st.clip) {
      if (st.hasLength) return "state '" + st.name + "' plays a clip and takes its length: it cannot set one";
      st.length = st.clip->length;
    }
    if (std::string fault = AddStateEvents(st, registry); !fault.empty()) return fault;
    if (st.length < 0) return "state '" + st.name + "' has a negative length";
  }
  if (layer.defaultState.empty()) {
    // Without a named default the first state is entered; an empty layer has nothing to enter and
    // keeps -1.
    layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
  } else {
    layer.defaultStateIndex = layer.FindState(layer.defaultState);
    if (layer.defaultStateIndex < 0) return "defaultState names no state: '" + layer.defaultState + "'";
  }
  for (size_t i = 0; i < layer.transitions.size(); ++i) {
    Transition& t = layer.transitions[i];
    const std::string where = "transitions[" + std::to_string(i) + "]: ";
    // An index of -1 stands for any state, so an unknown name must be refused below, or it would
    // turn into a transition from everywhere.
    if (t.from == kAnyState) {
      t.fromIndex = -1;
    } else {
      t.fromIndex = layer.FindState(t.from);
      if (t.fromIndex < 0) return where + "'from' names no state: '" + t.from + "'";
    }
    t.toIndex = layer.FindState(t.to);
    if (t.toIndex < 0) return where + "'to' names no state: '" + t.to + "'";
    if (t.conditions.empty() && !t.hasExitTime) {
      return where + "a transition needs conditions or an exit time, or it would fire on every update";
    }
    if (t.duration < 0) return where + "a blend cannot last a negative time";
    for (Condition& c : t.conditions) {
      // The index is checked for -1 before it is cast to size_t and used to fetch the parameter's
      // type.
      c.parameterIndex = FindParameter(c.parameter);
      if (c.parameterIndex < 0) return where + "condition on unknown parameter '" + c.parameter + "'";
      if (!ModeFits(c.mode, parameters[static_cast<size_t>(c.parameterIndex)].type)) {
        return where + "that condition mode cannot test the " +
               TypeText(parameters[static_cast<size_t>(c.parameterIndex)].type) + " '" + c.parameter + "'";
      }
    }
  }
  return {};
}

}  // namespace engine
