/*
 * Supplies the small value types that positions, directions and scales are computed with.
 * Operators return new values, and the compound forms change the vector in place. The length-based
 * helpers test for a vanishing length before they divide, so a zero vector yields zero or the
 * unchanged input instead of NaN. Angles go in and out as degrees.
 */
#pragma once
// Three-component vector in world or local units (x right, y up, z forward).

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vec3 {
  // BuildNavMesh hands an array of these to Recast as packed floats, so another data member would
  // break its size assertion.
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Does not test s; normalized and MoveTowards check the length before they divide.
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Exact comparison, with no tolerance. Testing a normalized() result against Vec3{} still works,
  // because short vectors come back as exact zeros.
  constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // A zero (or vanishingly small) vector normalises to zero.
  Vec3 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : Vec3{};
  }
  void Normalize() { *this = normalized(); }
  // The vector on the x/z plane.
  constexpr Vec3 horizontal() const { return {x, 0, z}; }

  static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Right cross up gives forward: (1,0,0) with (0,1,0) yields (0,0,1). Parallel vectors give zero.
  static Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
  static Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // t outside 0 to 1 runs past the ends: from 0 to 10, t = 1.5 gives 15.
  static Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
  // Dividing by the squared length means onNormal need not be a unit vector: (3,4,0) on (0,2,0)
  // has dot 8 over 4, giving (0,4,0).
  static Vec3 Project(const Vec3& v, const Vec3& onNormal) {
    const float d = Dot(onNormal, onNormal);
    return d < 1e-12f ? Vec3{} : onNormal * (Dot(v, onNormal) / d);
  }
  // A zero planeNormal projects to zero, so v comes back unchanged.
  static Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - Project(v, planeNormal); }
  // The normal must be unit length, as nothing here divides by it: (1,-1,0) off (0,1,0) becomes
  // (1,1,0).
  static Vec3 Reflect(const Vec3& v, const Vec3& normal) { return v - normal * (2.0f * Dot(v, normal)); }
  static Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    const float m = v.magnitude();
    // (3,4,0) has length 5; with a limit of 2.5 it is scaled by 0.5 to (1.5,2,0).
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  static Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float m = d.magnitude();
    // Returning the target itself avoids overshoot and rounding leftovers, so callers can compare
    // for arrival. The zero test keeps the division below from being 0 / 0 when maxDelta is
    // negative.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  // Unsigned angle in degrees; 0 when either vector is zero.
  static float Angle(const Vec3& a, const Vec3& b) {
    // One square root of the product equals the product of both lengths.
    const float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN; hence the clamp.
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Signed angle from a to b around axis, positive clockwise seen from the axis' tip looking down.
  static float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    const float angle = Angle(a, b);
    // Forward to right around up gives +90, right to forward -90. Opposite vectors have a zero
    // cross product and give +180.
    return Dot(axis, Cross(a, b)) < 0.0f ? -angle : angle;
  }
  // Each axis is damped on its own with its own part of velocity, which the caller must keep
  // between calls.
  static Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt) {
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
  }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

}  // namespace engine
