#include "engine/math/FloatCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

FloatCurve::FloatCurve(std::vector<Key> keys) { this->keys(std::move(keys)); }

FloatCurve FloatCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return FloatCurve({{t0, v0, slope, slope, Mode::Linear}, {t1, v1, slope, slope, Mode::Linear}});
}

FloatCurve FloatCurve::Constant(float value) { return FloatCurve({{0, value, 0, 0, Mode::Constant}}); }

void FloatCurve::keys(std::vector<Key> value) {
  keys_ = std::move(value);
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

void FloatCurve::AddKey(const Key& key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Key& k) { return t < k.time; });
  keys_.insert(at, key);
}

float FloatCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // NaN compares false with every key: without this it would fall between none of them.
  if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The segment [a, b] holding t. A key time that is not a number orders with nothing,
  // so the search may still end at either end.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Key& k) { return x < k.time; });
  if (next == keys_.end()) return keys_.back().value;
  if (next == keys_.begin()) return keys_.front().value;
  const Key& b = *next;
  const Key& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  const float s = (t - a.time) / span;
  switch (a.mode) {
    case Mode::Constant:
      return a.value;
    case Mode::Linear:
      return a.value + (b.value - a.value) * s;
    case Mode::Smooth: {
      // Cubic Hermite: the tangents are slopes per unit of time, so they scale with the span.
      const float s2 = s * s;
      const float s3 = s2 * s;
      const float h00 = 2 * s3 - 3 * s2 + 1;
      const float h10 = s3 - 2 * s2 + s;
      const float h01 = -2 * s3 + 3 * s2;
      const float h11 = s3 - s2;
      return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    }
  }
  return a.value;
}

}  // namespace engine
