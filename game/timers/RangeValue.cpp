/*
 * Draws or interpolates a value between two bounds, and reads those bounds from content in either
 * the array or the object form. The reader fills a copy and hands it over at the end.
 */
#include "game/timers/RangeValue.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"

namespace Zenko::Timers {

float RangeValue::GetRandomValue() const { return engine::Random::Range(min, max); }

// For a range of 2 to 4, a t of 0.25 gives 2.5 and a t of 3 gives 4.
float RangeValue::GetValue(float t) const { return min + (max - min) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace Zenko::Timers

namespace engine {

void FieldReader<Zenko::Timers::RangeValue>::Read(Zenko::Timers::RangeValue& out, const Json& j, ReadContext& ctx) {
  Zenko::Timers::RangeValue read = out;  // a key left out keeps its value
  if (j.is_array()) {
    float v[2];
    ReadFloats(j, ctx, v, 2, 2, "[min, max]");
    read = {v[0], v[1]};
  } else if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      float* slot = it.key() == "min" ? &read.min : it.key() == "max" ? &read.max : nullptr;
      if (!slot) ctx.Fail("unknown key '" + it.key() + "' in a range (expected \"min\" and \"max\")");
      if (!it.value().is_number()) {
        ctx.Fail("expected a number for '" + it.key() + "', found " + std::string(JsonTypeName(it.value())));
      }
      *slot = it.value().get<float>();
    }
  } else {
    ctx.Fail(std::string("expected a range {\"min\": a, \"max\": b} or [min, max], found ") + JsonTypeName(j));
  }
  // Assigned in one go, so an exception on the way here leaves the caller's range untouched.
  out = read;
}

}  // namespace engine
