/*
 * Builds, blends and reads back rotations. LookRotation goes through a basis matrix, while Euler
 * and half turns go through AngleAxis. Blending treats q and -q as the same rotation and flips one
 * side to take the shorter way round. Zero vectors and zero quaternions end in the identity
 * instead of NaN.
 */
#include "engine/math/Quat.h"

#include <cmath>

namespace engine {

namespace {

// The axes must be unit length and perpendicular. Each branch divides by four times a component
// that is well away from zero: a half turn about x has trace -1, takes the m00 branch and gets s =
// 4, x = 1, w = 0, where dividing by w would fail.
Quat FromBasis(const Vec3& right, const Vec3& up, const Vec3& fwd) {
  // Columns right, up, fwd form the rotation matrix.
  const float m00 = right.x, m01 = up.x, m02 = fwd.x;
  const float m10 = right.y, m11 = up.y, m12 = fwd.y;
  const float m20 = right.z, m21 = up.z, m22 = fwd.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative angle such as -0.00001 rounds to 360 after the addition, which would leave the
  // [0, 360) range.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

}  // namespace

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  const Vec3 n = axis.normalized();
  if (n == Vec3{}) return identity();
  const float half = degrees * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float pitchX, float yawY, float rollZ) {
  // The rightmost factor acts first. eulerAngles inverts exactly this product, so the two must
  // change together.
  return AngleAxis(yawY, Vec3::up()) * AngleAxis(pitchX, Vec3::right()) * AngleAxis(rollZ, Vec3::forward());
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = forward.normalized();
  if (f == Vec3{}) return identity();
  Vec3 r = Vec3::Cross(up, f).normalized();
  if (r == Vec3{}) {
    // Forward parallel to up: pick any perpendicular right.
    r = Vec3::Cross(Vec3::forward() * -f.y, f).normalized();
    if (r == Vec3{}) r = Vec3::right();
  }
  const Vec3 u = Vec3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = from.normalized(), b = to.normalized();
  if (a == Vec3{} || b == Vec3{}) return identity();
  const float d = Vec3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite vectors the cross product and 1 + d both vanish, so the half turn needs its own
  // axis: any perpendicular to a, taken from up when a lies along x.
  if (d < -0.999999f) {
    Vec3 axis = Vec3::Cross(Vec3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vec3 c = Vec3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle); their ratio is the tangent of
  // the half angle. At 90 degrees both are 1 and normalise to 0.7071.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
  const float d = std::fabs(Dot(a.normalized(), b.normalized()));
  // Angles below about 0.16 degrees count as 0, so RotateTowards then returns its target exactly.
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(Mathf::Clamp(d, 0.0f, 1.0f)) * Mathf::Rad2Deg;
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quat b = bIn;
  float cosTheta = Dot(a, b);
  if (cosTheta < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // sin(theta) nears zero here and would spoil the division below; over so small an arc Lerp is
  // almost identical.
  if (cosTheta > 0.9995f) return Lerp(a, b, t);
  const float theta = std::acos(cosTheta);
  const float s = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::Lerp(const Quat& a, const Quat& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quat b = bIn;
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  return m < 1e-12f ? identity() : Quat{x / m, y / m, z / m, w / m};
}

Vec3 Quat::eulerAngles() const {
  const Quat q = normalized();
  const float m12 = 2 * (q.y * q.z - q.w * q.x);
  const float pitch = std::asin(Mathf::Clamp(-m12, -1.0f, 1.0f));
  float yaw, roll;
  // m12 is -sin(pitch). Near 90 degrees up or down, yaw and roll turn about the same axis, so the
  // other branch gives the whole turn to yaw.
  if (std::fabs(m12) < 0.9999f) {
    const float m10 = 2 * (q.x * q.y + q.w * q.z), m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m02 = 2 * (q.x * q.z + q.w * q.y), m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    roll = std::atan2(m10, m11);
    yaw = std::atan2(m02, m22);
  } else {
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z), m20 = 2 * (q.x * q.z - q.w * q.y);
    roll = 0.0f;
    yaw = std::atan2(-m20, m00);
  }
  return {WrapDegrees(pitch * Mathf::Rad2Deg), WrapDegrees(yaw * Mathf::Rad2Deg), WrapDegrees(roll * Mathf::Rad2Deg)};
}

}  // namespace engine
