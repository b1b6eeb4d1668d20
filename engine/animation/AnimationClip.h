#pragma once
// A clip: keyframed curves on property paths (see PropertyPath.h) and events that
// call a named method at a time. Content writes it as
//
//   {"length": 0.2,
//    "curves": [{"property": "Node.localScale", "keys": [{"time": 0, "value": 0.2}, {"time": 0.2, "value": 1}]},
//               {"property": "Background02:Image.color.a", "keys": [{"time": 0, "value": 0}]}],
//    "events": [{"time": 0.2, "method": "Footsteps.Step"}]}
//
// A key's value has as many numbers as the property (one for a channel); a single
// number fills a vector (a uniform scale); a rotation is a quaternion [x, y, z, w]
// or Euler angles [x, y, z]. A curve holds its first value before its first key
// and its last after its last; between keys it is linear (rotations slerp).
// "length" defaults to the last key's or event's time. Read once as an asset and
// shared by every state and animator that plays it.

#include <string>
#include <vector>

#include "engine/animation/PropertyPath.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/PropertyTable.h"

namespace engine {

class AnimationClip {
 public:
  struct Key {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
    int count = 0;  // numbers as written; after reading, the curve's own count
  };
  struct Curve {
    std::string property;
    std::vector<Key> keys;
    PropertyPath target;  // resolved
    int floatCount = 0;   // resolved: numbers a sample has
    bool rotation = false;
    static void Properties(PropertyDeclaration<Curve>& p);
  };
  struct Event {
    float time = 0;
    std::string method;
    PropertyPath target;  // resolved
    static void Properties(PropertyDeclaration<Event>& p);
  };

  std::vector<Curve> curves;
  std::vector<Event> events;  // by time once resolved
  float length = 0;

  static void Properties(PropertyDeclaration<AnimationClip>& p);

  // The curve's value at `time` seconds into the clip, into `out` (floatCount numbers).
  static void Sample(const Curve& curve, float time, float* out);

  // Checks every path against the registry's tables and the keys against their
  // properties; returns the first fault, or "" when the clip is sound.
  std::string Resolve(const ComponentRegistry& registry);
};

template <>
struct FieldReader<AnimationClip::Key> {
  static void Read(AnimationClip::Key& out, const Json& j, ReadContext& ctx);
};

template <>
struct FieldReader<AnimationClip> {
  static void Read(AnimationClip& out, const Json& j, ReadContext& ctx) {
    PropertiesOf<AnimationClip>().ReadObject(&out, j, ctx);
    if (!ctx.library) ctx.Fail("an animation clip needs the content library to check its paths");
    const std::string fault = out.Resolve(ctx.library->registry());
    if (!fault.empty()) ctx.Fail(fault);
  }
};

}  // namespace engine
