#pragma once
// Rotation quaternion in the left-handed world frame. Euler angles are degrees,
// applied roll (z), then pitch (x), then yaw (y).

#include "engine/math/Vec3.h"

namespace engine {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {0, 0, 0, 1}; }

  static Quat AngleAxis(float degrees, const Vec3& axis);
  static Quat Euler(float pitchX, float yawY, float rollZ);
  static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  // A zero forward gives the identity.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
  static Quat FromToRotation(const Vec3& from, const Vec3& to);
  static Quat Inverse(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(const Quat& a, const Quat& b);
  static Quat Slerp(const Quat& a, const Quat& b, float t);
  static Quat Lerp(const Quat& a, const Quat& b, float t);
  static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

  Quat normalized() const;
  // Euler angles in [0, 360).
  Vec3 eulerAngles() const;

  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(const Vec3& v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

}  // namespace engine
