#include "engine/animation/AnimatorController.h"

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
  s.Add("name", &State::name).Add("length", &State::length).Add("loop", &State::loop).Add("speed", &State::speed);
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
      .Add("canTransitionToSelf", &Transition::canTransitionToSelf);
}

void AnimatorController::Properties(PropertyDeclaration<AnimatorController>& s) {
  s.Add("parameters", &AnimatorController::parameters)
      .Add("states", &AnimatorController::states)
      .Add("transitions", &AnimatorController::transitions)
      .Add("defaultState", &AnimatorController::defaultState);
}

int AnimatorController::FindState(std::string_view name) const {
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

std::string AnimatorController::Resolve() {
  for (size_t i = 0; i < parameters.size(); ++i) {
    const Parameter& p = parameters[i];
    if (p.name.empty()) return "parameters[" + std::to_string(i) + "]: a parameter needs a name";
    if (FindParameter(p.name) != static_cast<int>(i)) return "parameter '" + p.name + "' is declared twice";
    if (p.hasDefault) {
      const bool wantsBool = p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger;
      if (wantsBool != p.defaultIsBool) {
        return std::string("parameter '") + p.name + "' is a " + TypeText(p.type) + " but its default is " +
               (p.defaultIsBool ? "true/false" : "a number");
      }
      if (p.type == AnimatorParameterType::Int &&
          p.defaultNumber != static_cast<float>(static_cast<int>(p.defaultNumber))) {
        return "parameter '" + p.name + "' is an Int but its default is not a whole number";
      }
    }
  }
  for (size_t i = 0; i < states.size(); ++i) {
    const State& st = states[i];
    if (st.name.empty()) return "states[" + std::to_string(i) + "]: a state needs a name";
    if (st.name == kAnyState) return std::string("no state may be called '") + kAnyState + "'";
    if (FindState(st.name) != static_cast<int>(i)) return "state '" + st.name + "' is declared twice";
    if (st.length < 0) return "state '" + st.name + "' has a negative length";
  }
  if (defaultState.empty()) {
    defaultStateIndex = states.empty() ? -1 : 0;
  } else {
    defaultStateIndex = FindState(defaultState);
    if (defaultStateIndex < 0) return "defaultState names no state: '" + defaultState + "'";
  }
  for (size_t i = 0; i < transitions.size(); ++i) {
    Transition& t = transitions[i];
    const std::string where = "transitions[" + std::to_string(i) + "]: ";
    if (t.from == kAnyState) {
      t.fromIndex = -1;
    } else {
      t.fromIndex = FindState(t.from);
      if (t.fromIndex < 0) return where + "'from' names no state: '" + t.from + "'";
    }
    t.toIndex = FindState(t.to);
    if (t.toIndex < 0) return where + "'to' names no state: '" + t.to + "'";
    if (t.conditions.empty() && !t.hasExitTime) {
      return where + "a transition needs conditions or an exit time, or it would fire on every update";
    }
    for (Condition& c : t.conditions) {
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
