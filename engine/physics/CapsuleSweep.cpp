#include "engine/physics/CapsuleSweep.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::detail {

namespace {

// Bullet gives up on a cast after as many steps; a cast this slow to close (or one
// whose steps no longer move it) is met where it has got to instead, so that nothing
// is passed through.
constexpr int kMaxAdvanceSteps = 64;
// Cores closer than this count as crossing: there is no direction to push apart.
constexpr btScalar kCoresCross = 1e-6f;
// Squared distances this close (relative to one) count as the same along a segment.
constexpr btScalar kFlat = 1e-6f;

struct ClosestPoints {
  btVector3 onCapsule, onOther;  // on the two cores
  btScalar distance = 0;
};

// The closest points of the segments p + s u and q + w e, s and w in [0, 1].
ClosestPoints SegmentSegment(const btVector3& p, const btVector3& u, const btVector3& q, const btVector3& e) {
  constexpr btScalar tiny = 1e-12f;
  const btVector3 r = p - q;
  const btScalar a = u.dot(u), c = e.dot(e), f = e.dot(r);
  btScalar s = 0, w = 0;
  if (a <= tiny && c > tiny) {
    w = btClamped(f / c, btScalar(0), btScalar(1));
  } else if (a > tiny) {
    const btScalar g = u.dot(r);
    if (c <= tiny) {
      s = btClamped(-g / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = u.dot(e);
      const btScalar denom = a * c - b * b;
      if (denom > 1e-6f * a * c) {
        s = btClamped((b * f - g * c) / denom, btScalar(0), btScalar(1));
      } else {
        // Parallel segments side by side touch all along where they overlap: the
        // contact is the middle of that.
        const btScalar s0 = -g / a, s1 = (b - g) / a;
        const btScalar from = std::max(std::min(s0, s1), btScalar(0)), to = std::min(std::max(s0, s1), btScalar(1));
        s = from <= to ? (from + to) * 0.5f : 0;
      }
      w = (b * s + f) / c;
      if (w < 0) {
        w = 0;
        s = btClamped(-g / a, btScalar(0), btScalar(1));
      } else if (w > 1) {
        w = 1;
        s = btClamped((b - g) / a, btScalar(0), btScalar(1));
      }
    }
  }
  ClosestPoints out;
  out.onCapsule = p + u * s;
  out.onOther = q + e * w;
  out.distance = (out.onCapsule - out.onOther).length();
  return out;
}

// How far the point p + s u lies outside the box |x| <= half along `axis`, and how
// that changes with s, while it lies on the same side: excess = a + s b.
struct AxisExcess {
  btScalar a = 0, b = 0;
  bool outside = false;
};

AxisExcess ExcessAt(const btVector3& p, const btVector3& u, const btVector3& half, int axis, btScalar s) {
  const btScalar x = p[axis] + s * u[axis];
  if (x > half[axis]) return {p[axis] - half[axis], u[axis], true};
  if (x < -half[axis]) return {-half[axis] - p[axis], -u[axis], true};
  return {};
}

btScalar SquaredDistanceToBox(const btVector3& x, const btVector3& half) {
  btScalar d = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar out = std::fabs(x[i]) - half[i];
    if (out > 0) d += out * out;
  }
  return d;
}

// The slope, along s, of half the squared distance from p + s u to the box.
btScalar DistanceSlope(const btVector3& p, const btVector3& u, const btVector3& half, btScalar s) {
  btScalar slope = 0;
  for (int i = 0; i < 3; ++i) {
    const AxisExcess x = ExcessAt(p, u, half, i, s);
    if (x.outside) slope += (x.a + s * x.b) * x.b;
  }
  return slope;
}

// The closest points of the segment p + s u (s in [0, 1]) and the box |x| <= half
// centred on the origin. The squared distance along the segment is convex and made
// of quadratic pieces between the points where the segment crosses a face's plane:
// the piece where its slope turns from falling to rising holds the minimum.
ClosestPoints SegmentBox(const btVector3& p, const btVector3& u, const btVector3& half) {
  btScalar breaks[8];
  int n = 0;
  breaks[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(u[i]) < 1e-12f) continue;
    for (const btScalar side : {-half[i], half[i]}) {
      const btScalar s = (side - p[i]) / u[i];
      if (s > 0 && s < 1) breaks[n++] = s;
    }
  }
  // At most six crossings: sorted in place.
  for (int i = 2; i < n; ++i) {
    for (int j = i; j > 1 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);
  }
  breaks[n++] = 1;

  int k = 0;
  while (k < n && DistanceSlope(p, u, half, breaks[k]) < 0) ++k;
  btScalar s = 1;
  if (k == 0) {
    s = 0;
  } else if (k < n) {
    const btScalar lo = breaks[k - 1], hi = breaks[k], mid = (lo + hi) * 0.5f;
    btScalar ab = 0, bb = 0;
    for (int i = 0; i < 3; ++i) {
      const AxisExcess x = ExcessAt(p, u, half, i, mid);
      if (!x.outside) continue;
      ab += x.a * x.b;
      bb += x.b * x.b;
    }
    s = bb > 0 ? btClamped(-ab / bb, lo, hi) : mid;
  }
  // A segment lying along a face touches it all along a stretch: the contact is the
  // middle of that stretch, whose ends are crossings.
  const btScalar least = SquaredDistanceToBox(p + u * s, half);
  const btScalar flat = least + kFlat * (1 + least);
  btScalar from = s, to = s;
  for (int i = 0; i < n; ++i) {
    if (SquaredDistanceToBox(p + u * breaks[i], half) > flat) continue;
    from = std::min(from, breaks[i]);
    to = std::max(to, breaks[i]);
  }
  s = (from + to) * 0.5f;
  ClosestPoints out;
  out.onCapsule = p + u * s;
  for (int i = 0; i < 3; ++i) out.onOther[i] = btClamped(out.onCapsule[i], -half[i], half[i]);
  out.distance = (out.onCapsule - out.onOther).length();
  return out;
}

// Moves the capsule on along `motion` by the gap over the speed at which the gap
// closes, as Bullet's cast does: the distance between convex shapes is convex along
// a straight motion, so each step lands short of the contact, never past it.
// `closest(t)` gives the cores' closest points with the capsule moved by t of the
// motion; `rounding` is what rounds both cores (the capsule's radius and the other
// shape's margin), `otherMargin` the other shape's part of it.
template <class Closest>
CapsuleSweepResult Advance(const Closest& closest, const btVector3& motion, btScalar rounding, btScalar otherMargin,
                           CapsuleContact& out) {
  btScalar t = 0;
  for (int step = 0;; ++step) {
    const ClosestPoints c = closest(t);
    if (c.distance <= kCoresCross) return CapsuleSweepResult::NotHandled;
    const btVector3 normal = (c.onCapsule - c.onOther) / c.distance;
    const btScalar closing = -motion.dot(normal);
    const btScalar gap = c.distance - rounding;
    const btScalar next = t + gap / std::max(closing, SIMD_EPSILON);
    if (gap <= kContactGap || step == kMaxAdvanceSteps || (step > 0 && next <= t)) {
      // A capsule that starts in touch but moves away or along does not meet it.
      if (step == 0 && closing <= SIMD_EPSILON) return CapsuleSweepResult::Miss;
      out.fraction = t;
      out.normal = normal;
      out.point = c.onOther + normal * otherMargin;
      return CapsuleSweepResult::Hit;
    }
    if (closing <= SIMD_EPSILON || next > 1) return CapsuleSweepResult::Miss;
    t = next;
  }
}

// The core segment of a capsule shape at `pose`.
void CapsuleSegment(const btCapsuleShape& capsule, const btTransform& pose, btVector3& base, btVector3& axis) {
  const btVector3 along = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
  base = pose.getOrigin() - along;
  axis = along * 2;
}

}  // namespace

CapsuleSweepResult SweepCapsule(const CapsuleCore& capsule, const btVector3& motion, const btCollisionShape& shape,
                                const btTransform& pose, CapsuleContact& out) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      // In the box's frame, where it is the box |x| <= half about the origin.
      const auto& box = static_cast<const btBoxShape&>(shape);
      const btScalar margin = box.getMargin();
      const btVector3 half = box.getHalfExtentsWithoutMargin();
      const btTransform toBox = pose.inverse();
      const btVector3 base = toBox * capsule.base;
      const btVector3 axis = toBox.getBasis() * capsule.axis;
      const btVector3 move = toBox.getBasis() * motion;
      const auto closest = [&](btScalar t) { return SegmentBox(base + move * t, axis, half); };
      const CapsuleSweepResult r = Advance(closest, move, capsule.radius + margin, margin, out);
      if (r == CapsuleSweepResult::Hit) {
        out.normal = pose.getBasis() * out.normal;
        out.point = pose * out.point;
      }
      return r;
    }
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE: {
      btVector3 base = pose.getOrigin(), axis(0, 0, 0);
      btScalar radius = 0;
      if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape&>(shape).getRadius();
      } else {
        const auto& other = static_cast<const btCapsuleShape&>(shape);
        CapsuleSegment(other, pose, base, axis);
        radius = other.getRadius();
      }
      const auto closest = [&](btScalar t) {
        return SegmentSegment(capsule.base + motion * t, capsule.axis, base, axis);
      };
      return Advance(closest, motion, capsule.radius + radius, radius, out);
    }
    default:
      return CapsuleSweepResult::NotHandled;
  }
}

}  // namespace engine::detail
