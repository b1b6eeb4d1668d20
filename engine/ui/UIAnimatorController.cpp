/*
 * Reads animation clips from content and checks them, so that UIAnimator can sample them without
 * testing each key. The property tables fill in states and curves, the Key reader parses single
 * keyframes, and Resolve then runs over the finished controller; a controller built in code needs
 * that call as well.
 */
#include "engine/ui/UIAnimatorController.h"

#include <algorithm>

namespace engine {

void UIAnimatorController::Curve::Properties(PropertyDeclaration<Curve>& s) {
  s.Add("target", &Curve::target).Add("property", &Curve::property).Add("keys", &Curve::keys);
}

void UIAnimatorController::State::Properties(PropertyDeclaration<State>& s) {
  s.Add("name", &State::name)
      .Add("length", &State::length)
      .Add("loop", &State::loop)
      .Add("speed", &State::speed)
      .Add("curves", &State::curves);
}

void UIAnimatorController::Properties(PropertyDeclaration<UIAnimatorController>& s) {
  s.Add("states", &UIAnimatorController::states).Add("defaultState", &UIAnimatorController::defaultState);
}

int UIAnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string UIAnimatorController::Resolve() {
  for (size_t i = 0; i < states.size(); ++i) {
    State& st = states[i];
    if (st.name.empty()) return "state " + std::to_string(i) + " has no name";
    // FindState returns the first match, so a different index means an earlier state already has
    // this name.
    if (FindState(st.name) != static_cast<int>(i)) return "two states are named '" + st.name + "'";
    float last = 0;
    for (const Curve& c : st.curves) {
      if (c.keys.empty()) return "a curve of state '" + st.name + "' has no keys";
      for (size_t k = 1; k < c.keys.size(); ++k) {
        // Equal times pass and make the value jump at that moment.
        if (c.keys[k].time < c.keys[k - 1].time) return "the keys of state '" + st.name + "' are not in time order";
      }
      // Applying a colour reads three numbers whatever the count, while the other properties can
      // do with one.
      const int need = c.property == Property::Color ? 3 : 1;
      for (const Key& key : c.keys) {
        if (key.count < need) return "a colour key of state '" + st.name + "' needs [r, g, b] or [r, g, b, a]";
      }
      last = std::max(last, c.keys.back().time);
    }
    // Curves ending at 0.2 and 0.35 s give a length of 0.35. A state without curves stays at 0,
    // which playback guards against when dividing.
    if (st.length <= 0) st.length = last;
  }
  if (!defaultState.empty() && FindState(defaultState) < 0) return "no state '" + defaultState + "' to start in";
  return {};
}

void FieldReader<UIAnimatorController::Key>::Read(UIAnimatorController::Key& out, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected {\"time\": t, \"value\": v}, found ") + JsonTypeName(j));
  // Resetting count to 0 lets the check at the end tell a key without a value from one whose value
  // is 0.
  out = {};
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "time") {
      FieldReader<float>::Read(out.time, it.value(), ctx);
    } else if (it.key() == "value") {
      const Json& v = it.value();
      if (v.is_number()) {
        out.value[0] = v.get<float>();
        out.count = 1;
      } else {
        ReadFloats(v, ctx, out.value, 1, 4, "a number or a list of one to four numbers");
        out.count = static_cast<int>(v.size());
      }
    } else {
      // Refusing unknown fields makes a misspelt name an error instead of a silently ignored
      // setting.
      ctx.Fail("unknown key field '" + it.key() + "'");
    }
  }
  if (out.count == 0) ctx.Fail("a key needs a value");
}

}  // namespace engine
