#include "engine/animation/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

constexpr unsigned Bit(AnimatorParameterType t) { return 1u << static_cast<unsigned>(t); }
constexpr unsigned kFloat = Bit(AnimatorParameterType::Float);
constexpr unsigned kInt = Bit(AnimatorParameterType::Int);
constexpr unsigned kBool = Bit(AnimatorParameterType::Bool);
constexpr unsigned kTrigger = Bit(AnimatorParameterType::Trigger);

}  // namespace

void Animator::Awake() {
  if (!bound_) Rebind();
}

void Animator::Update() {
  if (updateMode_ == AnimatorUpdateMode::Normal) Advance(Time::deltaTime());
  if (updateMode_ == AnimatorUpdateMode::UnscaledTime) Advance(Time::unscaledDeltaTime());
}

void Animator::FixedUpdate() {
  if (updateMode_ == AnimatorUpdateMode::AnimatePhysics) Advance(Time::deltaTime());
}

void Animator::controller(Asset<AnimatorController> value) {
  controller_ = std::move(value);
  Rebind();
}

void Animator::Rebind() {
  bound_ = false;
  values_.clear();
  layer_ = Layer{};
  const AnimatorController* c = controller_.get();
  if (!c) {
    bound_ = true;
    return;
  }
  values_.resize(c->parameters.size());
  for (size_t i = 0; i < c->parameters.size(); ++i) values_[i] = ValueAt(static_cast<int>(i));
  bound_ = true;
  Enter(c->defaultStateIndex, 0);
}

void Animator::Enter(int state, float normalizedTime) {
  layer_.state = state;
  layer_.normalizedTime = normalizedTime;
}

void Animator::Advance(float deltaTime) {
  if (!bound_) Rebind();
  const AnimatorController* c = controller_.get();
  if (!c || layer_.state < 0) return;

  const auto& state = c->states[static_cast<size_t>(layer_.state)];
  const float seconds = deltaTime * speed_ * state.speed;
  // A state of no length has nothing to play: any time spent in it completes it.
  layer_.normalizedTime = state.length > 0
                              ? layer_.normalizedTime + seconds / state.length
                              : (seconds > 0 ? std::max(layer_.normalizedTime, 1.0f) : layer_.normalizedTime);

  // Transitions from any state come first, then the current state's own, in
  // content order; the first one that holds is taken.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : c->transitions) {
      const bool fromAny = t.fromIndex < 0;
      if (fromAny != (pass == 0)) continue;
      if (!fromAny && t.fromIndex != layer_.state) continue;
      if (fromAny && t.toIndex == layer_.state && !t.canTransitionToSelf) continue;
      if (t.hasExitTime && layer_.normalizedTime < t.exitTime) continue;
      bool holds = true;
      for (const auto& cond : t.conditions) holds = holds && ConditionHolds(cond);
      if (!holds) continue;
      // A trigger is spent by the transition it fires.
      for (const auto& cond : t.conditions) {
        if (c->parameters[static_cast<size_t>(cond.parameterIndex)].type == AnimatorParameterType::Trigger) {
          values_[static_cast<size_t>(cond.parameterIndex)].flag = false;
        }
      }
      Enter(t.toIndex, 0);
      return;
    }
  }
}

Animator::Value Animator::ValueAt(int index) const {
  if (bound_) return values_[static_cast<size_t>(index)];
  // Not set up yet (an object that has never been active): the content's default.
  const auto& p = controller_->parameters[static_cast<size_t>(index)];
  Value v;
  v.number =
      p.type == AnimatorParameterType::Int ? static_cast<float>(static_cast<int>(p.defaultNumber)) : p.defaultNumber;
  v.flag = p.type == AnimatorParameterType::Bool && p.defaultBool;
  return v;
}

bool Animator::ConditionHolds(const AnimatorController::Condition& cond) const {
  const Value& v = values_[static_cast<size_t>(cond.parameterIndex)];
  switch (cond.mode) {
    case AnimatorConditionMode::If:
      return v.flag;
    case AnimatorConditionMode::IfNot:
      return !v.flag;
    case AnimatorConditionMode::Greater:
      return v.number > cond.threshold;
    case AnimatorConditionMode::Less:
      return v.number < cond.threshold;
    case AnimatorConditionMode::Equals:
      return v.number == cond.threshold;
    case AnimatorConditionMode::NotEqual:
      return v.number != cond.threshold;
  }
  return false;
}

int Animator::Lookup(std::string_view name, unsigned typeMask, const char* what) const {
  const AnimatorController* c = controller_.get();
  const int index = c ? c->FindParameter(name) : -1;
  if (index >= 0 && (typeMask & Bit(c->parameters[static_cast<size_t>(index)].type))) return index;
  for (const auto& w : warned_) {
    if (w == name) return -1;
  }
  warned_.emplace_back(name);
  if (index < 0) {
    Log::Warning("Animator on '" + this->name() + "': " + what + " of unknown parameter '" + std::string(name) + "'");
  } else {
    Log::Warning("Animator on '" + this->name() + "': " + what + " does not fit the type of parameter '" +
                 std::string(name) + "'");
  }
  return -1;
}

void Animator::SetTrigger(std::string_view name) {
  if (!bound_) Rebind();
  const int i = Lookup(name, kTrigger, "SetTrigger");
  if (i >= 0) values_[static_cast<size_t>(i)].flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (!bound_) Rebind();
  const int i = Lookup(name, kTrigger, "ResetTrigger");
  if (i >= 0) values_[static_cast<size_t>(i)].flag = false;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (!bound_) Rebind();
  const int i = Lookup(name, kBool, "SetBool");
  if (i >= 0) values_[static_cast<size_t>(i)].flag = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = Lookup(name, kBool | kTrigger, "GetBool");
  return i >= 0 && ValueAt(i).flag;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (!bound_) Rebind();
  const int i = Lookup(name, kFloat, "SetFloat");
  if (i >= 0) values_[static_cast<size_t>(i)].number = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = Lookup(name, kFloat, "GetFloat");
  return i >= 0 ? ValueAt(i).number : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (!bound_) Rebind();
  const int i = Lookup(name, kInt, "SetInteger");
  if (i >= 0) values_[static_cast<size_t>(i)].number = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const {
  const int i = Lookup(name, kInt, "GetInteger");
  return i >= 0 ? static_cast<int>(ValueAt(i).number) : 0;
}

bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!bound_) Rebind();
  const AnimatorController* c = controller_.get();
  const int state = c && layer == 0 ? c->FindState(stateName) : -1;
  if (state < 0) {
    Log::Warning("Animator on '" + name() + "': Play found no state '" + std::string(stateName) + "' on layer " +
                 std::to_string(layer));
    return;
  }
  Enter(state, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  const AnimatorController* c = controller_.get();
  const int state = bound_ ? layer_.state : (c ? c->defaultStateIndex : -1);
  if (!c || layer != 0 || state < 0) return info;
  const auto& st = c->states[static_cast<size_t>(state)];
  info.name = st.name;
  info.normalizedTime = bound_ ? layer_.normalizedTime : 0.0f;
  info.length = st.length;
  info.loop = st.loop;
  info.speed = st.speed;
  return info;
}

}  // namespace engine
