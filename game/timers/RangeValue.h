#pragma once
// A float range for tuning values drawn at random (a Titan's idle and walk times,
// say). Content writes it as {"min": 2, "max": 4} or as [2, 4].

#include "engine/content/FieldReader.h"

namespace Zenko::Timers {

struct RangeValue {
  float min = 0.0f;
  float max = 0.0f;

  // Uniform from min to max, both included, from the engine's random source.
  float GetRandomValue() const;
  // min + (max - min) * t, with t clamped to 0..1.
  float GetValue(float t) const;
  float GetDelta() const { return max - min; }
};

}  // namespace Zenko::Timers

namespace engine {

template <>
struct FieldReader<Zenko::Timers::RangeValue> {
  static void Read(Zenko::Timers::RangeValue& out, const Json& j, ReadContext& ctx);
};

}  // namespace engine
