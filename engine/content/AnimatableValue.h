#pragma once
// How a property's value is seen by animation: as a few floats that a curve
// per float drives and a blend interpolates. Rotations are four quaternion
// floats that a blend slerps; the rest blend linearly. Whole numbers round and
// flags switch at one half, as keyed steps would.

#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

template <class T>
struct AnimatableValue;

template <class T>
concept Animatable = requires { AnimatableValue<T>::kFloats; };

template <>
struct AnimatableValue<float> {
  static constexpr int kFloats = 1;
  static constexpr bool kRotation = false;
  static void ToFloats(float v, float* out) { out[0] = v; }
  static float FromFloats(const float* in) { return in[0]; }
};

template <>
struct AnimatableValue<int> {
  static constexpr int kFloats = 1;
  static constexpr bool kRotation = false;
  static void ToFloats(int v, float* out) { out[0] = static_cast<float>(v); }
  static int FromFloats(const float* in) { return static_cast<int>(std::lround(in[0])); }
};

template <>
struct AnimatableValue<bool> {
  static constexpr int kFloats = 1;
  static constexpr bool kRotation = false;
  static void ToFloats(bool v, float* out) { out[0] = v ? 1.0f : 0.0f; }
  static bool FromFloats(const float* in) { return in[0] >= 0.5f; }
};

template <>
struct AnimatableValue<Vec2> {
  static constexpr int kFloats = 2;
  static constexpr bool kRotation = false;
  static void ToFloats(const Vec2& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
  }
  static Vec2 FromFloats(const float* in) { return {in[0], in[1]}; }
};

template <>
struct AnimatableValue<Vec3> {
  static constexpr int kFloats = 3;
  static constexpr bool kRotation = false;
  static void ToFloats(const Vec3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  }
  static Vec3 FromFloats(const float* in) { return {in[0], in[1], in[2]}; }
};

template <>
struct AnimatableValue<Color> {
  static constexpr int kFloats = 4;
  static constexpr bool kRotation = false;
  static void ToFloats(const Color& c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
  }
  static Color FromFloats(const float* in) { return {in[0], in[1], in[2], in[3]}; }
};

template <>
struct AnimatableValue<Quat> {
  static constexpr int kFloats = 4;
  static constexpr bool kRotation = true;
  static void ToFloats(const Quat& q, float* out) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
  }
  static Quat FromFloats(const float* in) { return Quat(in[0], in[1], in[2], in[3]).normalized(); }
};

}  // namespace engine
