/*
 * Reads keyframed clips from content, checks and normalises them, and evaluates their curves at a
 * given time. Keys arrive through the field reader with the count of numbers as written; Resolve
 * then binds each path, brings every key to its curve's own count and puts the events in time
 * order. Sample leans on that work and tests neither for missing keys nor for their order or
 * count, so a curve has to pass Resolve before it is sampled.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include "engine/math/Quat.h"

namespace engine {

void AnimationClip::Curve::Properties(PropertyDeclaration<Curve>& p) {
  p.Add("property", &Curve::property).Add("keys", &Curve::keys);
}

void AnimationClip::Event::Properties(PropertyDeclaration<Event>& p) {
  p.Add("time", &Event::time).Add("method", &Event::method);
}

void AnimationClip::Properties(PropertyDeclaration<AnimationClip>& p) {
  p.Add("curves", &AnimationClip::curves).Add("events", &AnimationClip::events).Add("length", &AnimationClip::length);
}

// Finds the keys around the time by a linear scan and mixes them by f. With 0.2 at 0 s and 1 at
// 0.2 s, a time of 0.05 gives f = 0.25 and the value 0.2 + 0.8 * 0.25 = 0.4.
void AnimationClip::Sample(const Curve& curve, float time, float* out) {
  const std::vector<Key>& keys = curve.keys;
  const Key* a = &keys.front();
  const Key* b = a;
  if (time >= keys.back().time) {
    a = b = &keys.back();
  } else {
    for (size_t i = 1; i < keys.size(); ++i) {
      // Strictly later, so where several keys share a time the last of them becomes a and the
      // curve jumps there.
      if (keys[i].time > time) {
        a = &keys[i - 1];
        b = &keys[i];
        break;
      }
    }
  }
  const float span = b->time - a->time;
  // Before the first key the time is not past a, so f is 0 and the first value holds. At or after
  // the last key a and b are the same key, and the span test avoids dividing by zero.
  const float f = span > 0 && time > a->time ? (time - a->time) / span : 0.0f;
  if (curve.rotation) {
    const Quat q = Quat::Slerp(Quat(a->value[0], a->value[1], a->value[2], a->value[3]),
                               Quat(b->value[0], b->value[1], b->value[2], b->value[3]), f);
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
    return;
  }
  for (int i = 0; i < curve.floatCount; ++i) out[i] = a->value[i] + (b->value[i] - a->value[i]) * f;
}

namespace {

// Brings a key to the curve's own count: a single number fills a vector, Euler
// angles become a quaternion. Returns false when the count does not fit.
bool Normalise(AnimationClip::Key& key, int floatCount, bool rotation) {
  if (rotation) {
    if (key.count == 3) {
      const Quat q = Quat::Euler(key.value[0], key.value[1], key.value[2]);
      key.value[0] = q.x;
      key.value[1] = q.y;
      key.value[2] = q.z;
      key.value[3] = q.w;
    } else if (key.count == 4) {
      const Quat q = Quat(key.value[0], key.value[1], key.value[2], key.value[3]).normalized();
      key.value[0] = q.x;
      key.value[1] = q.y;
      key.value[2] = q.z;
      key.value[3] = q.w;
    } else {
      return false;
    }
  } else if (key.count == 1 && floatCount > 1 && floatCount < 4) {
    // Stops short of four numbers: a lone number for a four-number property falls through to the
    // count check and is refused.
    for (int i = 1; i < floatCount; ++i) key.value[i] = key.value[0];
  } else if (key.count != floatCount) {
    return false;
  }
  key.count = floatCount;
  return true;
}

}  // namespace

// Works in place and returns at the first fault, so a clip that fails can be left partly resolved.
std::string AnimationClip::Resolve(const ComponentRegistry& registry) {
  float last = 0;
  for (size_t i = 0; i < curves.size(); ++i) {
    Curve& c = curves[i];
    const std::string where = "curves[" + std::to_string(i) + "]: ";
    std::string fault = c.target.ResolveProperty(c.property, registry);
    if (!fault.empty()) return where + fault;
    // A path to one channel drives a single number, so even a channel of a rotation is mixed
    // linearly.
    c.rotation = c.target.channel < 0 && c.target.property->rotation;
    c.floatCount = c.target.channel < 0 ? c.target.property->floatCount : 1;
    if (c.keys.empty()) return where + "a curve needs keys";
    for (size_t k = 0; k < c.keys.size(); ++k) {
      // Equal times pass, which lets content write a jump.
      if (k > 0 && c.keys[k].time < c.keys[k - 1].time) return where + "the keys are not in time order";
      const int written = c.keys[k].count;
      if (!Normalise(c.keys[k], c.floatCount, c.rotation)) {
        return where + "'" + c.property + "' takes " +
               (c.rotation ? std::string("[x, y, z, w] or Euler angles [x, y, z]")
                           : std::to_string(c.floatCount) + " number(s)") +
               " a key, keys[" + std::to_string(k) + "] has " + std::to_string(written);
      }
      // Neighbouring quaternions on one side, so a key-to-key slerp takes the short way.
      if (c.rotation && k > 0) {
        const float* p = c.keys[k - 1].value;
        float* q = c.keys[k].value;
        if (p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3] < 0) {
          // The previous key has had its own sign settled by now, so the choice carries along the
          // whole curve.
          for (int n = 0; n < 4; ++n) q[n] = -q[n];
        }
      }
    }
    last = std::max(last, c.keys.back().time);
  }
  for (size_t i = 0; i < events.size(); ++i) {
    std::string fault = events[i].target.ResolveMethod(events[i].method, registry);
    if (!fault.empty()) return "events[" + std::to_string(i) + "]: " + fault;
    if (events[i].time < 0) return "events[" + std::to_string(i) + "]: an event's time cannot be negative";
    last = std::max(last, events[i].time);
  }
  // Sorted only after the checks, so the indices in fault messages match the content. The stable
  // sort keeps events of equal time in the order they were written.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  if (length < 0) return "a clip's length cannot be negative";
  // Zero counts as not given. A clip whose keys and events all sit at 0 still ends up with length
  // 0.
  if (length == 0) length = last;
  return {};
}

void FieldReader<AnimationClip::Key>::Read(AnimationClip::Key& out, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected {\"time\": t, \"value\": v}, found ") + JsonTypeName(j));
  // A missing time stays 0, and count stays 0 until a value is read, which the check at the end
  // relies on.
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
      ctx.Fail("unknown key field '" + it.key() + "'");
    }
  }
  if (out.count == 0) ctx.Fail("a key needs a value");
}

}  // namespace engine
