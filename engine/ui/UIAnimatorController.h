#pragma once
// The UI animation states of a widget as content makes them: each state is a clip
// of keyframed curves (scale, anchored position, colour, alpha) on the animator's
// object or on a child named by path. Read once as an asset and shared, so every
// button plays the same "appear" and "press" clips.

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/PropertyTable.h"

namespace engine {

class UIAnimatorController {
 public:
  enum class Property { Scale, Position, Color, Alpha };
  friend constexpr auto EnumNamesOf(Property) {
    return engine::EnumNames<Property>({{"scale", Property::Scale},
                                        {"position", Property::Position},
                                        {"color", Property::Color},
                                        {"alpha", Property::Alpha}});
  }

  // One keyframe: a time in seconds and one to four numbers. A single number
  // scales uniformly or sets alpha; [x, y] positions or scales; [r, g, b(, a)]
  // colours.
  struct Key {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
    int count = 0;
  };
  struct Curve {
    std::string target;  // path of names below the animator's object; "" is the object itself
    Property property = Property::Scale;
    std::vector<Key> keys;  // by time, as written
    static void Properties(PropertyDeclaration<Curve>& s);
  };
  struct State {
    std::string name;
    // Seconds; 0 takes the last keyframe's time.
    float length = 0;
    bool loop = false;
    float speed = 1;
    std::vector<Curve> curves;
    static void Properties(PropertyDeclaration<State>& s);
  };

  std::vector<State> states;
  // Played whenever the animator is enabled; empty plays nothing until asked.
  std::string defaultState;

  static void Properties(PropertyDeclaration<UIAnimatorController>& s);
  // -1 when there is none of that name.
  int FindState(std::string_view name) const;
  // Fills in lengths and checks names and keys; returns the first fault, or "".
  std::string Resolve();
};

template <>
struct FieldReader<UIAnimatorController::Key> {
  static void Read(UIAnimatorController::Key& out, const Json& j, ReadContext& ctx);
};

template <>
struct FieldReader<UIAnimatorController> {
  static void Read(UIAnimatorController& out, const Json& j, ReadContext& ctx) {
    PropertiesOf<UIAnimatorController>().ReadObject(&out, j, ctx);
    const std::string fault = out.Resolve();
    if (!fault.empty()) ctx.Fail(fault);
  }
};

}  // namespace engine
