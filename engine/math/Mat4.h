#pragma once
// A 4x4 matrix for the renderer's transforms, column-major as GL reads it. Only the
// renderer uses matrices; game code works with nodes, vectors and quaternions.

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Mat4 Identity() { return {}; }
  static Mat4 TRS(const Vec3& t, const Quat& q, const Vec3& s) {
    const Vec3 x = q * Vec3{s.x, 0, 0};
    const Vec3 y = q * Vec3{0, s.y, 0};
    const Vec3 z = q * Vec3{0, 0, s.z};
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
    return r;
  }
  // World to camera: the camera looks along its +z, x right, y up (the world's own
  // handedness, so no axis flips here; GL's clip space is left-handed too).
  static Mat4 View(const Vec3& eye, const Quat& rotation) {
    const Vec3 r = rotation * Vec3::right(), u = rotation * Vec3::up(), f = rotation * Vec3::forward();
    Mat4 v;
    v.at(0, 0) = r.x, v.at(0, 1) = r.y, v.at(0, 2) = r.z, v.at(0, 3) = -Vec3::Dot(r, eye);
    v.at(1, 0) = u.x, v.at(1, 1) = u.y, v.at(1, 2) = u.z, v.at(1, 3) = -Vec3::Dot(u, eye);
    v.at(2, 0) = f.x, v.at(2, 1) = f.y, v.at(2, 2) = f.z, v.at(2, 3) = -Vec3::Dot(f, eye);
    return v;
  }
  // Vertical field of view in degrees; depth near..far maps to -1..1.
  static Mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Mat4 p;
    p.m[0] = f / aspect;
    p.m[5] = f;
    p.m[10] = (farPlane + nearPlane) / (farPlane - nearPlane);
    p.m[11] = 1;
    p.m[14] = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    p.m[15] = 0;
    return p;
  }
  // Screen pixels (origin bottom-left) to clip space.
  static Mat4 Ortho(float width, float height) {
    Mat4 p;
    p.m[0] = 2 / width;
    p.m[5] = 2 / height;
    p.m[10] = -1;
    p.m[12] = -1;
    p.m[13] = -1;
    return p;
  }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    }
    return r;
  }
  Vec3 MultiplyPoint(const Vec3& p) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
  }
  // The inverse transpose of the upper 3x3, for normals (column-major 3x3 into out).
  void NormalMatrix(float out[9]) const {
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    const float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // inverse = adj / det, adj = cofactors transposed; the transpose of the inverse is
    // the cofactor matrix / det. Column-major: column j holds row entries.
    out[0] = A * k, out[1] = D * k, out[2] = G * k;
    out[3] = B * k, out[4] = E * k, out[5] = H * k;
    out[6] = C * k, out[7] = F * k, out[8] = I * k;
  }
};

}  // namespace engine
