// The rotation conventions every part of the game relies on.

#include <gtest/gtest.h>

#include "engine/math/Quat.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Compares component by component with a tolerance, since rotating a vector leaves rounding errors
// that exact equality would reject.
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(QuatTest, EulerConventions) {
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward(), Vec3::right());  // yaw right, clockwise from above
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3::forward(), Vec3::down());   // positive pitch tilts forward down
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::right(), Vec3::up());       // roll
  // Roll first, then pitch, then yaw.
  const Quat q = Quat::Euler(30, 40, 50);
  // In a product the rightmost rotation acts on the vector first, so the roll of 50 stands last.
  // Euler takes its angles as x, y, z, whatever the order they are applied in.
  const Quat composed = Quat::AngleAxis(40, Vec3::up()) * Quat::AngleAxis(30, Vec3::right()) *
                        Quat::AngleAxis(50, Vec3::forward());
  ExpectNear(q * Vec3{1, 2, 3}, composed * Vec3{1, 2, 3});
}

TEST(QuatTest, EulerAnglesReadBackInZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {350, 10, 0}, {0, 270, 0}, {45, 180, 300}, {0, 0, 0}};
  for (const Vec3& e : cases) {
    const Vec3 back = Quat::Euler(e).eulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // Different angle triples can describe the same rotation, so the read-back is judged by how it
    // turns a vector, not by matching the input angles.
    ExpectNear(Quat::Euler(back) * Vec3{1, 2, 3}, Quat::Euler(e) * Vec3{1, 2, 3});
  }
  // At a pitch of -90 yaw and roll turn about the same line, so only their combination is fixed;
  // here both must read back as 0.
  ExpectNear(Quat::Euler(-90, 0, 0).eulerAngles(), {270, 0, 0});
}

TEST(QuatTest, LookRotationAndDegenerateInput) {
  ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3::forward(), {1, 0, 0});
  ExpectNear(Quat::LookRotation({0, 1, 0}) * Vec3::forward(), {0, 1, 0});  // straight up still works
  EXPECT_EQ(Quat::LookRotation(Vec3::zero()), Quat::identity());
  EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
  // Opposite vectors leave the axis of the half turn open, so only where the first vector lands is
  // checked.
  ExpectNear(Quat::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vec3{1, 0, 0}, {-1, 0, 0});
  EXPECT_NEAR(Quat::Angle(Quat::identity(), Quat::Euler(0, 90, 0)), 90.0f, 1e-3);
}

}  // namespace
