/*
 * Runs a layered state machine over a controller asset and writes the sampled clips to their
 * target properties. Rebind flattens all states into index runs; a step then takes each layer
 * through time, events and transitions, and ends in Apply, which writes the pose. Layers are
 * applied in order, so where two drive the same property the later one's value stays. Enter and
 * Rebind raise changes_, and code that fires events compares it before and after to learn whether
 * its indices and references still hold. Setters bind first if needed, while getters can answer
 * from the controller's defaults.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"

namespace engine {

namespace {

// One bit per type lets Lookup accept several types at once, as GetBool does with bools and
// triggers.
constexpr unsigned Bit(AnimatorParameterType t) { return 1u << static_cast<unsigned>(t); }
constexpr unsigned kFloat = Bit(AnimatorParameterType::Float);
constexpr unsigned kInt = Bit(AnimatorParameterType::Int);
constexpr unsigned kBool = Bit(AnimatorParameterType::Bool);
constexpr unsigned kTrigger = Bit(AnimatorParameterType::Trigger);

// A looping state fires its events once per pass; a step that covers more passes
// than this (a tiny clip, a huge step) fires only the first ones.
constexpr long long kMaxEventPassesPerStep = 8;

// These mark in blendMask_ which side of a blend has sampled a binding; a property both states
// drive carries both bits.
constexpr unsigned char kFromState = 1;
constexpr unsigned char kToState = 2;

// Bindings keep raw object pointers, so this is asked before each use of one. A null token counts
// as dead.
bool Alive(const std::shared_ptr<LifeToken>& token) { return token && token->alive; }

}  // namespace

// A setter or Play may have bound the animator already; binding again here would throw away the
// parameters set so far.
void Animator::Awake() {
  if (!bound_) Rebind();
}

void Animator::OnEnable() {
  if (!bound_) Rebind();
  const AnimatorController* c = controller_.get();
  if (!c) return;
  // Only the states start over. On an animator that is already bound, parameters and unspent
  // triggers keep their values.
  for (size_t l = 0; l < layers_.size(); ++l) {
    const int state = c->layers[l].defaultStateIndex;
    if (state < 0) continue;
    Enter(static_cast<int>(l), state, 0, 0);
    layers_[l].playedOnFrame = Time::frameCount();
  }
  Apply();
}

void Animator::Update() {
  if (updateMode_ == AnimatorUpdateMode::Normal) Step(Time::deltaTime(), true);
  if (updateMode_ == AnimatorUpdateMode::UnscaledTime) Step(Time::unscaledDeltaTime(), true);
}

void Animator::FixedUpdate() {
  if (updateMode_ == AnimatorUpdateMode::AnimatePhysics) Step(Time::deltaTime(), true);
}

// Rebinds even when handed the controller it already has, so that too resets the parameters and
// states.
void Animator::controller(Asset<AnimatorController> value) {
  controller_ = std::move(value);
  Rebind();
}

// ---------------------------------------------------------------- binding

void Animator::Rebind() {
  // Raised before anything is cleared, so an event that swaps the controller from inside
  // FireEvents is noticed when its call returns.
  ++changes_;
  bound_ = false;
  values_.clear();
  layers_.clear();
  bindings_.clear();
  layerFirstState_.clear();
  stateFirstCurve_.clear();
  curveBinding_.clear();
  stateFirstEvent_.clear();
  eventTargets_.clear();
  const AnimatorController* c = controller_.get();
  if (c) {
    values_.resize(c->parameters.size());
    // ValueAt gives the content's default only while bound_ is false; were the flag set before
    // this loop, it would read back the empty values instead.
    for (size_t i = 0; i < c->parameters.size(); ++i) values_[i] = ValueAt(static_cast<int>(i));
    layers_.resize(c->layers.size());
    for (const auto& layer : c->layers) {
      layerFirstState_.push_back(stateFirstCurve_.size());
      for (const auto& state : layer.states) {
        stateFirstCurve_.push_back(curveBinding_.size());
        stateFirstEvent_.push_back(eventTargets_.size());
        BindClip(layer, state);
      }
    }
  }
  // Closes the last run, so slot + 1 can be read for every slot. Two states with 2 and 3 curves
  // give {0, 2, 5}: the second state owns entries 2 to 4.
  stateFirstCurve_.push_back(curveBinding_.size());
  stateFirstEvent_.push_back(eventTargets_.size());
  blendFrom_.assign(bindings_.size() * 4, 0.0f);
  blendTo_.assign(bindings_.size() * 4, 0.0f);
  blendStart_.assign(bindings_.size() * 4, 0.0f);
  // Has to be all zero between blends; ApplyLayer clears each entry as it uses it.
  blendMask_.assign(bindings_.size(), 0);
  bound_ = true;
  // Without a controller layers_ is empty, so c is not touched here.
  for (size_t l = 0; l < layers_.size(); ++l) {
    const int state = c->layers[l].defaultStateIndex;
    // Sets the state only; the pose is not written until the next Apply.
    if (state >= 0) Enter(static_cast<int>(l), state, 0, 0);
  }
}

// Locates the same targets as BindClip but stores nothing and stops at the first miss, so it can
// check an animator that has not been bound.
std::string Animator::MissingTarget() const {
  const AnimatorController* c = controller_.get();
  if (!c) return {};
  for (const auto& layer : c->layers) {
    for (const auto& state : layer.states) {
      const AnimationClip* clip = state.clip.get();
      if (!clip) continue;
      const auto missing = [&](const std::string& what) {
        return "state '" + state.name + "' of layer '" + layer.name + "' animates '" + what + "', which is not there";
      };
      std::shared_ptr<LifeToken> alive;
      for (const auto& curve : clip->curves) {
        if (!curve.target.Locate(node(), alive)) return missing(curve.property);
      }
      for (const auto& event : clip->events) {
        if (!event.target.Locate(node(), alive)) return missing(event.method);
      }
    }
  }
  return {};
}

// Pushes one entry for each curve and each event, found or not. Entry first + i must belong to
// curve or event i of the clip, so leaving out a missing target would shift all those after it.
void Animator::BindClip(const AnimatorController::Layer& layer, const AnimatorController::State& state) {
  const AnimationClip* clip = state.clip.get();
  if (!clip) return;
  const auto missing = [&](const std::string& what) {
    Log::Error("Animator on '" + name() + "': state '" + state.name + "' of layer '" + layer.name + "' animates '" +
               what + "', which is not there");
  };
  for (const auto& curve : clip->curves) {
    std::shared_ptr<LifeToken> alive;
    void* object = curve.target.Locate(node(), alive);
    if (!object) missing(curve.property);
    curveBinding_.push_back(object ? BindingFor(curve.target, object, alive) : -1);
  }
  for (const auto& event : clip->events) {
    EventTarget target;
    target.object = event.target.Locate(node(), target.alive);
    target.method = event.target.method;
    if (!target.object) missing(event.method);
    eventTargets_.push_back(std::move(target));
  }
}

// States that drive the same property and channel of an object share one binding, which is what
// puts their samples in the same slot for a blend. A whole property and one of its channels count
// as two bindings. The search is linear but runs only while binding.
int Animator::BindingFor(const PropertyPath& path, void* object, const std::shared_ptr<LifeToken>& alive) {
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& b = bindings_[i];
    if (b.object == object && b.property == path.property && b.channel == path.channel) return static_cast<int>(i);
  }
  bindings_.push_back(Binding{alive, object, path.property, path.channel});
  return static_cast<int>(bindings_.size() - 1);
}

// ---------------------------------------------------------------- time and states

const AnimatorController::State& Animator::StateAt(int layer, int state) const {
  // Does no range check: it needs a controller, and indices that belong to it.
  return controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

// Counts in passes of the state: from 0.5, half a second in a 2 s state leads to 0.75.
float Animator::Later(const AnimatorController::State& state, float normalizedTime, float seconds) {
  // A state of no length has nothing to play: any time spent in it completes it.
  const float later = state.length > 0 ? normalizedTime + seconds / state.length
                                       : (seconds > 0 ? std::max(normalizedTime, 1.0f) : normalizedTime);
  // With a negative speed time stops at the start, also in a looping state, which does not wrap
  // backwards.
  return std::max(later, 0.0f);
}

float Animator::ClipTime(const AnimatorController::State& state, float normalizedTime) {
  // 2.5 passes of a looping 2 s state give 1 s. A state that does not loop runs on past its
  // length, where Sample holds the last key.
  const float passes = state.loop ? normalizedTime - std::floor(normalizedTime) : normalizedTime;
  return passes * state.length;
}

// Passing false means playedOnFrame is ignored, so a Play followed by Advance in the same frame
// moves time at once.
void Animator::Advance(float deltaTime) { Step(deltaTime, false); }

void Animator::Step(float deltaTime, bool fromFrame) {
  if (!bound_) Rebind();
  const long long frame = fromFrame ? Time::frameCount() : -1;
  // The size is read again each round because an event fired in AdvanceLayer may swap the
  // controller and rebuild layers_.
  for (size_t l = 0; l < layers_.size(); ++l) {
    // A state played this frame shows its first pose; its time runs from the next.
    if (fromFrame && layers_[l].playedOnFrame == frame) continue;
    AdvanceLayer(static_cast<int>(l), deltaTime);
  }
  Apply();
}

void Animator::AdvanceLayer(int layer, float deltaTime) {
  LayerState& L = layers_[static_cast<size_t>(layer)];
  if (L.state < 0) return;
  const float seconds = deltaTime * speed_;
  const AnimatorController::State& st = StateAt(layer, L.state);
  const float from = L.normalizedTime;
  L.normalizedTime = Later(st, L.normalizedTime, seconds * st.speed);
  if (L.previous >= 0) {
    const AnimatorController::State& left = StateAt(layer, L.previous);
    L.previousNormalizedTime = Later(left, L.previousNormalizedTime, seconds * left.speed);
    // Takes the absolute value so that a blend still reaches its end while the speed is negative.
    L.blendElapsed += std::fabs(seconds);
    // Ends the blend before the transition check below, so the layer can leave its new state in
    // the very step that completes the blend.
    if (L.blendElapsed >= L.blendDuration) L.previous = -1;
  }
  // Events call game code that may play another state or swap the controller. A swap rebuilds
  // layers_ and leaves L dangling, so the count is compared before the layer is looked at again.
  const unsigned changes = changes_;
  FireEvents(layer, from, L.normalizedTime);
  if (changes_ != changes) return;  // an event moved the animator on
  if (layers_[static_cast<size_t>(layer)].previous < 0) TakeTransition(layer);
}

// Takes one transition at most, so a chain of them needs one step for each link.
void Animator::TakeTransition(int layer) {
  const AnimatorController& c = *controller_;
  LayerState& L = layers_[static_cast<size_t>(layer)];
  const float normalizedTime = L.normalizedTime;
  const auto& transitions = c.layers[static_cast<size_t>(layer)].transitions;
  // Transitions from any state come first, then the current state's own, in
  // content order; the first one that holds is taken.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : transitions) {
      const bool fromAny = t.fromIndex < 0;
      if (fromAny != (pass == 0)) continue;
      if (!fromAny && t.fromIndex != L.state) continue;
      // Without this, a condition that stays true, such as a bool left on, would restart the state
      // on every step.
      if (fromAny && t.toIndex == L.state && !t.canTransitionToSelf) continue;
      // Compared with the running count of passes, not the place within one: an exit time of 0.75
      // on a looping state holds from 0.75 onwards, through all later passes.
      if (t.hasExitTime && normalizedTime < t.exitTime) continue;
      bool holds = true;
      // With no conditions this stays true, so the exit time alone decides, or the transition is
      // taken at once.
      for (const auto& cond : t.conditions) holds = holds && ConditionHolds(cond);
      if (!holds) continue;
      // A trigger is spent by the transition it fires.
      for (const auto& cond : t.conditions) {
        // Reached only when all conditions hold; a trigger whose transition fails on another
        // condition stays set for a later step.
        if (c.parameters[static_cast<size_t>(cond.parameterIndex)].type == AnimatorParameterType::Trigger) {
          values_[static_cast<size_t>(cond.parameterIndex)].flag = false;
        }
      }
      Enter(layer, t.toIndex, 0, t.duration);
      return;
    }
  }
}

void Animator::Enter(int layer, int state, float normalizedTime, float blendDuration) {
  ++changes_;
  LayerState& L = layers_[static_cast<size_t>(layer)];
  if (blendDuration > 0 && L.state >= 0) {
    // Has to read the properties before any blended pose is written over them.
    SnapshotBlendStart(layer, L.state, state);
    L.previous = L.state;
    L.previousNormalizedTime = L.normalizedTime;
    L.blendElapsed = 0;
    L.blendDuration = blendDuration;
  } else {
    L.previous = -1;
  }
  L.state = state;
  L.normalizedTime = normalizedTime;
  // Lets an event right at the entry time fire on the first step, which the strict comparison with
  // from would otherwise skip.
  L.eventsFromStart = true;
}

void Animator::FireEvents(int layer, float from, float to) {
  LayerState& L = layers_[static_cast<size_t>(layer)];
  // Read and cleared before any event is called. An event that enters a state sets the flag again,
  // and clearing it afterwards would undo that.
  const bool inclusive = L.eventsFromStart;
  L.eventsFromStart = false;
  const AnimatorController::State& st = StateAt(layer, L.state);
  const AnimationClip* clip = st.clip.get();
  // Time that runs backwards fires nothing. Time that stands still fires only on the first step
  // after entry.
  if (!clip || clip->events.empty() || to < from || (to == from && !inclusive)) return;
  // The machine (and the clip) must outlive an event that swaps the controller.
  const Asset<AnimatorController> keep = controller_;
  const size_t first = stateFirstEvent_[StateSlot(layer, L.state)];
  // Event times as normalised times of the state; a looping state passes them once per pass.
  const bool wraps = st.loop && st.length > 0;
  // In a looping 1 s state, a step from 0.5 to 2.25 covers passes 0 to 2. An event at 0.25 s falls
  // at 0.25, 1.25 and 2.25: the first is already behind, the other two fire. The end counts and
  // the start does not, so back-to-back steps fire an event on their border once.
  const long long firstPass = wraps ? static_cast<long long>(std::floor(from)) : 0;
  const long long lastPass =
      wraps ? std::min(static_cast<long long>(std::floor(to)), firstPass + kMaxEventPassesPerStep) : 0;
  const unsigned changes = changes_;
  for (long long pass = firstPass; pass <= lastPass; ++pass) {
    for (size_t i = 0; i < clip->events.size(); ++i) {
      // In a state of no length every event sits at 0, so a state entered at 0 fires them all on
      // its first step.
      const float at = st.length > 0 ? clip->events[i].time / st.length : 0.0f;
      const float t = at + static_cast<float>(pass);
      if (t < from || (t == from && !inclusive) || t > to) continue;
      const EventTarget& target = eventTargets_[first + i];
      if (!target.object || !Alive(target.alive)) continue;
      target.method->call(target.object);
      // After a change the indices and the target reference may belong to tables that have been
      // rebuilt, so the rest of the events are dropped.
      if (changes_ != changes) return;
    }
  }
}

// ---------------------------------------------------------------- poses

void Animator::Write(const Binding& b, const float* values) {
  if (b.channel < 0) {
    b.property->setFloats(b.object, values);
    return;
  }
  float all[4];
  // setFloats takes the whole property, so the other channels are read first and written back as
  // they were.
  b.property->getFloats(b.object, all);
  all[b.channel] = values[0];
  b.property->setFloats(b.object, all);
}

// Only the writing stops while disabled; a call to Advance still moves the states on and fires
// their events.
void Animator::Apply() {
  // A disabled animator leaves what it animates alone (a ragdoll takes over the bones).
  if (!enabled()) return;
  for (size_t l = 0; l < layers_.size(); ++l) ApplyLayer(static_cast<int>(l));
}

void Animator::ApplyLayer(int layer) {
  const LayerState& L = layers_[static_cast<size_t>(layer)];
  if (L.state < 0) return;
  if (L.previous < 0) {
    const AnimatorController::State& st = StateAt(layer, L.state);
    // A state without a clip leaves the properties as they last were.
    if (!st.clip) return;
    const float t = ClipTime(st, L.normalizedTime);
    const size_t first = stateFirstCurve_[StateSlot(layer, L.state)];
    float v[4];
    for (size_t i = 0; i < st.clip->curves.size(); ++i) {
      const int b = curveBinding_[first + i];
      // Tested on each pose, since a target can die long after it was bound.
      if (b < 0 || !Alive(bindings_[static_cast<size_t>(b)].alive)) continue;
      AnimationClip::Sample(st.clip->curves[i], t, v);
      Write(bindings_[static_cast<size_t>(b)], v);
    }
    return;
  }

  SampleState(layer, L.previous, L.previousNormalizedTime, kFromState);
  SampleState(layer, L.state, L.normalizedTime, kToState);
  // Enter sets previous only along with a duration above zero, so this never divides by zero. 0.05
  // s into a 0.2 s blend gives 0.25.
  const float w = std::clamp(L.blendElapsed / L.blendDuration, 0.0f, 1.0f);
  for (const int state : {L.previous, L.state}) {
    const size_t slot = StateSlot(layer, state);
    for (size_t i = stateFirstCurve_[slot]; i < stateFirstCurve_[slot + 1]; ++i) {
      const int b = curveBinding_[i];
      if (b < 0 || blendMask_[static_cast<size_t>(b)] == 0) continue;
      const size_t at = static_cast<size_t>(b) * 4;
      const unsigned char mask = blendMask_[static_cast<size_t>(b)];
      // The loop walks the curves of both states, so a shared binding comes up twice; clearing its
      // mask makes the second visit skip it and leaves the mask empty for the next layer.
      blendMask_[static_cast<size_t>(b)] = 0;
      // A side that did not sample the binding uses its value from the start of the blend. If only
      // the new state drives an alpha that stood at 1, and samples 0, a weight of 0.25 gives 1 +
      // (0 - 1) * 0.25 = 0.75.
      const float* a = (mask & kFromState) ? &blendFrom_[at] : &blendStart_[at];
      const float* z = (mask & kToState) ? &blendTo_[at] : &blendStart_[at];
      const Binding& binding = bindings_[static_cast<size_t>(b)];
      float out[4];
      if (binding.property->rotation && binding.channel < 0) {
        const Quat q = Quat::Slerp(Quat(a[0], a[1], a[2], a[3]), Quat(z[0], z[1], z[2], z[3]), w);
        out[0] = q.x;
        out[1] = q.y;
        out[2] = q.z;
        out[3] = q.w;
      } else {
        // Mixes four numbers even for a channel binding, where Write uses only the first.
        for (int n = 0; n < 4; ++n) out[n] = a[n] + (z[n] - a[n]) * w;
      }
      Write(binding, out);
    }
  }
}

void Animator::SampleState(int layer, int state, float normalizedTime, unsigned char bit) {
  const AnimatorController::State& st = StateAt(layer, state);
  if (!st.clip) return;
  const float t = ClipTime(st, normalizedTime);
  std::vector<float>& into = bit == kFromState ? blendFrom_ : blendTo_;
  const size_t first = stateFirstCurve_[StateSlot(layer, state)];
  for (size_t i = 0; i < st.clip->curves.size(); ++i) {
    const int b = curveBinding_[first + i];
    // A missing or dead target gets no mark, which is how ApplyLayer knows to pass over it.
    if (b < 0 || !Alive(bindings_[static_cast<size_t>(b)].alive)) continue;
    AnimationClip::Sample(st.clip->curves[i], t, &into[static_cast<size_t>(b) * 4]);
    blendMask_[static_cast<size_t>(b)] |= bit;
  }
}

void Animator::SnapshotBlendStart(int layer, int stateA, int stateB) {
  for (const int state : {stateA, stateB}) {
    const size_t slot = StateSlot(layer, state);
    for (size_t i = stateFirstCurve_[slot]; i < stateFirstCurve_[slot + 1]; ++i) {
      const int b = curveBinding_[i];
      if (b < 0) continue;
      const Binding& binding = bindings_[static_cast<size_t>(b)];
      if (!Alive(binding.alive)) continue;
      // Zeroed so that a property with fewer than four numbers still leaves defined values for the
      // mix in ApplyLayer.
      float all[4] = {0, 0, 0, 0};
      binding.property->getFloats(binding.object, all);
      float* start = &blendStart_[static_cast<size_t>(b) * 4];
      if (binding.channel < 0) {
        std::copy(all, all + 4, start);
      } else {
        // Goes into the first slot because Sample puts a channel curve's single number there too.
        start[0] = all[binding.channel];
      }
    }
  }
}

// ---------------------------------------------------------------- parameters

Animator::Value Animator::ValueAt(int index) const {
  if (bound_) return values_[static_cast<size_t>(index)];
  // Not set up yet (an object that has never been active): the content's default.
  const auto& p = controller_->parameters[static_cast<size_t>(index)];
  Value v;
  // Ints share the float field, so their default is cut towards zero first: 2.7 becomes 2.
  v.number =
      p.type == AnimatorParameterType::Int ? static_cast<float>(static_cast<int>(p.defaultNumber)) : p.defaultNumber;
  // A trigger starts unset whatever default the content gives it.
  v.flag = p.type == AnimatorParameterType::Bool && p.defaultBool;
  return v;
}

// The mode alone picks the field to read, flag or number; the parameter's type is not looked at
// here.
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
      // An exact comparison, which suits ints: a float holds whole numbers exactly up to 16777216.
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
  // Keyed by name alone and kept through a rebind, so once a name has been logged, later faults
  // with it stay silent whatever their kind.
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

// The flag stays up until a transition spends it or ResetTrigger clears it; setting it twice
// before then counts once.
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

// Logs nothing, so callers can use it to probe for an optional parameter.
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- playing and asking

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!bound_) Rebind();
  const AnimatorController* c = controller_.get();
  const bool hasLayer = c && layer >= 0 && layer < static_cast<int>(c->layers.size());
  const int state = hasLayer ? c->layers[static_cast<size_t>(layer)].FindState(stateName) : -1;
  // A missing controller or a layer out of range ends up here too, since state is then -1.
  if (state < 0) {
    Log::Warning("Animator on '" + name() + "': Play found no state '" + std::string(stateName) + "' on layer " +
                 std::to_string(layer));
    return;
  }
  Enter(layer, state, normalizedTime, 0);
  layers_[static_cast<size_t>(layer)].playedOnFrame = Time::frameCount();
  Apply();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  const AnimatorController* c = controller_.get();
  if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size())) return info;
  // Before binding, the default state at time 0 is reported, which is the one binding will enter.
  const int state =
      bound_ ? layers_[static_cast<size_t>(layer)].state : c->layers[static_cast<size_t>(layer)].defaultStateIndex;
  if (state < 0) return info;
  const auto& st = StateAt(layer, state);
  info.name = st.name;
  info.normalizedTime = bound_ ? layers_[static_cast<size_t>(layer)].normalizedTime : 0.0f;
  info.length = st.length;
  info.loop = st.loop;
  info.speed = st.speed;
  return info;
}

bool Animator::HasState(std::string_view stateName, int layer) const {
  const AnimatorController* c = controller_.get();
  return c && layer >= 0 && layer < static_cast<int>(c->layers.size()) &&
         c->layers[static_cast<size_t>(layer)].FindState(stateName) >= 0;
}

// True only during a timed blend; a transition of zero duration switches at once and never shows
// here.
bool Animator::IsInTransition(int layer) const {
  return bound_ && layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         layers_[static_cast<size_t>(layer)].previous >= 0;
}

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

}  // namespace engine
