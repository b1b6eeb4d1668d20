#pragma once
// A function from one float to one float drawn as keys (tuning curves in content).
// Each key says how the curve runs from it to the next key: held constant, a straight
// line, or smooth (a cubic Hermite through the keys' tangents). Outside the first and
// last key the curve holds their values.

#include <cstddef>
#include <vector>

namespace engine {

class FloatCurve {
 public:
  enum class Mode { Constant, Linear, Smooth };

  struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key
    float outTangent = 0;  // slope leaving this key
    Mode mode = Mode::Smooth;
  };

  FloatCurve() = default;
  explicit FloatCurve(std::vector<Key> keys);
  // A straight line from (t0, v0) to (t1, v1).
  static FloatCurve Linear(float t0, float v0, float t1, float v1);
  static FloatCurve Constant(float value);

  // 0 for a curve without keys. A time that is not a number reads the first key, as
  // times before the curve do.
  float Evaluate(float t) const;

  const std::vector<Key>& keys() const { return keys_; }
  // Replaces the keys; they are kept sorted by time.
  void keys(std::vector<Key> value);
  void AddKey(const Key& key);
  std::size_t length() const { return keys_.size(); }

 private:
  std::vector<Key> keys_;
};

}  // namespace engine
