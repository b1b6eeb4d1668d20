// The closed-form capsule sweeps against Bullet's own convex cast: the same hits at
// the same places, facing the same way, for the placements a character meets, and
// the controller's per-move sweeps against Bullet's world sweep in busy scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/physics/CapsuleSweep.h"
#include "engine/physics/ControllerSweeps.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::detail::CapsuleContact;
using engine::detail::CapsuleCore;
using engine::detail::CapsuleSweepResult;
using engine::detail::SweepCapsule;

// A player-sized capsule (radius 0.5, height 2) and a Titan-sized one (3, 16).
struct CapsuleSize {
  float radius, height;
};
constexpr CapsuleSize kPlayer{0.5f, 2.0f};
constexpr CapsuleSize kTitan{3.0f, 16.0f};

struct Cast {
  bool hit = false;
  float fraction = 1;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
};

btTransform At(const btVector3& p, const btQuaternion& q = btQuaternion::getIdentity()) { return btTransform(q, p); }

Cast BulletCast(const btCapsuleShape& capsule, const btVector3& from, const btVector3& motion,
                btCollisionShape& shape, const btTransform& pose) {
  btCollisionObject object;
  object.setCollisionShape(&shape);
  object.setWorldTransform(pose);
  btCollisionWorld::ClosestConvexResultCallback nearest(from, from + motion);
  btCollisionWorld::objectQuerySingle(&capsule, At(from), At(from + motion), &object, &shape, pose, nearest, 0);
  Cast c;
  c.hit = nearest.hasHit();
  c.fraction = nearest.m_closestHitFraction;
  c.normal = nearest.m_hitNormalWorld.normalized();
  c.point = nearest.m_hitPointWorld;
  return c;
}

Cast DirectCast(const btCapsuleShape& capsule, const btVector3& from, const btVector3& motion,
                btCollisionShape& shape, const btTransform& pose, CapsuleSweepResult* result = nullptr) {
  const btVector3 axis(0, capsule.getHalfHeight() * 2, 0);
  CapsuleContact contact;
  const CapsuleSweepResult r =
      SweepCapsule(CapsuleCore{from - axis * 0.5f, axis, capsule.getRadius()}, motion, shape, pose, contact);
  if (result) *result = r;
  Cast c;
  c.hit = r == CapsuleSweepResult::Hit;
  if (c.hit) {
    c.fraction = contact.fraction;
    c.normal = contact.normal;
    c.point = contact.point;
  }
  return c;
}

// Both casts stop once within a millimetre of the surface, by steps along the motion:
// where the motion closes on the surface slowly, a millimetre of gap is more travel.
void ExpectSameHit(const Cast& direct, const Cast& bullet, const btVector3& motion, float coreLength,
                   const std::string& what) {
  ASSERT_EQ(direct.hit, bullet.hit) << what << (bullet.hit ? ": Bullet hits" : ": Bullet misses");
  if (!bullet.hit) return;
  const float closing = std::max(-bullet.normal.dot(motion.normalized()), 0.05f);
  EXPECT_NEAR(direct.fraction * motion.length(), bullet.fraction * motion.length(), 0.002f / closing) << what;
  EXPECT_GT(direct.normal.dot(bullet.normal), 0.995f)
      << what << ": normal (" << direct.normal.x() << ", " << direct.normal.y() << ", " << direct.normal.z()
      << ") against (" << bullet.normal.x() << ", " << bullet.normal.y() << ", " << bullet.normal.z() << ")";
  // Where the capsule lies along a flat face, Bullet's point is anywhere on the stretch
  // they touch along: the points agree across the face, and lie within the capsule's
  // length of each other along it. A capsule that starts a little into the rounding of
  // a box has its point from Bullet's penetration solver, which leaves that out.
  const float across = 0.002f / closing + (bullet.fraction == 0 ? 0.05f : 0.0f);
  EXPECT_NEAR((direct.point - bullet.point).dot(bullet.normal), 0, across) << what;
  EXPECT_LT((direct.point - bullet.point).length(), coreLength + across + 0.01f) << what;
}

std::unique_ptr<btBoxShape> BoxShape(const btVector3& size) {
  // As the world builds a box collider: the margin no more than half its thinnest side.
  auto box = std::make_unique<btBoxShape>(size * 0.5f);
  box->setMargin(std::min(btScalar(0.04), size[size.minAxis()] * 0.25f));
  return box;
}

TEST(CapsuleSweepTest, MeetsABoxWhereBulletsCastDoes) {
  const btQuaternion level = btQuaternion::getIdentity();
  const btQuaternion yawed(btVector3(0, 1, 0), 35 * engine::Mathf::Deg2Rad);
  const btQuaternion ramp(btVector3(0, 0, 1), 30 * engine::Mathf::Deg2Rad);
  const btQuaternion tumbled = btQuaternion(btVector3(1, 0, 0), 0.6f) * btQuaternion(btVector3(0, 1, 1).normalized(), 1.1f);
  struct Case {
    const char* what;
    CapsuleSize capsule;
    btVector3 from, motion;
    btVector3 boxSize, boxAt;
    btQuaternion boxTurn;
    bool hits;
  } cases[] = {
      {"falls onto a floor", kPlayer, {0, 2, 0}, {0, -3, 0}, {40, 1, 40}, {0, -0.5f, 0}, level, true},
      {"walks into a wall face on", kPlayer, {0, 1.08f, 0}, {2, 0, 0}, {1, 4, 20}, {2, 1, 0}, level, true},
      {"walks into a wall at a slant", kPlayer, {0, 1.08f, 0}, {2, -0.1f, 1.5f}, {1, 4, 20}, {2, 1, 0}, level, true},
      {"walks along a wall it touches", kPlayer, {0.9995f, 1, 0}, {0, 0, 3}, {1, 4, 20}, {2, 1, 0}, level, false},
      {"starts touching a wall and walks in", kPlayer, {0.9995f, 1, 0}, {0.5f, 0, 0.2f}, {1, 4, 20}, {2, 1, 0}, level,
       true},
      {"starts touching a wall and walks off", kPlayer, {0.9995f, 1, 0}, {-0.5f, 0, 0.2f}, {1, 4, 20}, {2, 1, 0},
       level, false},
      {"stands on a floor and walks on", kPlayer, {0, 1.0005f, 0}, {1, 0, 0}, {40, 1, 40}, {0, -0.5f, 0}, level, false},
      {"stands on a floor, pushed down", kPlayer, {0, 1.0005f, 0}, {0.3f, -0.2f, 0}, {40, 1, 40}, {0, -0.5f, 0}, level,
       true},
      {"grazes a pillar's edge", kPlayer, {1.49f, 1, -5}, {0, 0, 10}, {2, 4, 2}, {0, 1, 0}, level, true},
      {"passes a pillar's edge by a hair", kPlayer, {1.56f, 1, -5}, {0, 0, 10}, {2, 4, 2}, {0, 1, 0}, level, false},
      {"drops onto a corner", kPlayer, {2.2f, 5, 2.3f}, {-2, -6, -2}, {2, 2, 2}, {0, 0, 0}, level, true},
      {"rises into a corner from below", kPlayer, {1.3f, -3, 1.35f}, {-0.2f, 4, -0.2f}, {2, 2, 2}, {0, 0, 0}, level,
       true},
      {"lands on a ramp", kPlayer, {1, 4, 0}, {0, -5, 0}, {8, 0.2f, 10}, {4, 0, 0}, ramp, true},
      {"walks up into a ramp", kPlayer, {-4, 1.1f, 0}, {9, 0, 0}, {8, 0.2f, 10}, {4, 0, 0}, ramp, true},
      {"walks into a turned box", kPlayer, {-4, 1, 0.3f}, {6, 0, 0}, {2, 2, 2}, {0, 1, 0}, yawed, true},
      {"meets a tumbled box", kPlayer, {-3, 2.5f, -1}, {5, -2, 2}, {2, 1, 3}, {0, 1, 0}, tumbled, true},
      {"lands on a thin plate", kPlayer, {0.2f, 3, 0}, {0, -4, 0}, {3, 0.02f, 3}, {0, 0, 0}, level, true},
      {"Titan walks into a pillar", kTitan, {-20, 8.1f, 1}, {20, 0, 0}, {4, 30, 4}, {0, 15, 0}, level, true},
      {"Titan's side meets a low cube", kTitan, {-10, 8.1f, 0.5f}, {12, 0, 0}, {1, 1, 1}, {0, 8, 0}, level, true},
      {"Titan passes a pillar", kTitan, {-20, 8.1f, 5.2f}, {40, 0, 0}, {4, 30, 4}, {0, 15, 0}, level, false},
      {"Titan steps down onto the ground", kTitan, {3, 8.2f, 3}, {0.1f, -0.5f, 0}, {400, 1, 400}, {0, -0.5f, 0}, level,
       true},
  };
  for (const Case& k : cases) {
    const btCapsuleShape capsule(k.capsule.radius, k.capsule.height - 2 * k.capsule.radius);
    const auto box = BoxShape(k.boxSize);
    const btTransform pose = At(k.boxAt, k.boxTurn);
    const Cast bullet = BulletCast(capsule, k.from, k.motion, *box, pose);
    const Cast direct = DirectCast(capsule, k.from, k.motion, *box, pose);
    EXPECT_EQ(bullet.hit, k.hits) << k.what << ": the case is not what it says";
    ExpectSameHit(direct, bullet, k.motion, k.capsule.height - 2 * k.capsule.radius, k.what);
  }
}

TEST(CapsuleSweepTest, MeetsSpheresAndCapsulesWhereBulletsCastDoes) {
  struct Case {
    const char* what;
    btVector3 from, motion;
    int kind;  // 0 a sphere of radius 0.7, 1 an upright capsule, 2 one lying along x, 3 one tilted
    btVector3 at;
  } cases[] = {
      {"meets a ball head on", {-3, 1, 0}, {5, 0, 0}, 0, {1, 1, 0}},
      {"glances off a ball", {-3, 1, 1.1f}, {5, 0, 0}, 0, {1, 1, 0}},
      {"lands on a ball", {1.2f, 5, 0}, {0, -5, 0}, 0, {1, 1, 0}},
      {"walks into another character", {-3, 1, 0.4f}, {5, 0, 0}, 1, {1, 1, 0}},
      {"walks along another character it touches", {-0.0005f, 1, 0}, {0, 0, 3}, 1, {1, 1, 0}},
      {"lands on a log", {0.5f, 4, 0.3f}, {0, -4, 0}, 2, {0, 0.5f, 0}},
      {"walks into a leaning post", {-3, 1, 0.2f}, {5, 0.3f, 0}, 3, {1, 1.5f, 0}},
      {"misses a ball", {-3, 1, 1.3f}, {5, 0, 0}, 0, {1, 1, 0}},
  };
  const btCapsuleShape capsule(0.5f, 1.0f);
  for (const Case& k : cases) {
    std::unique_ptr<btCollisionShape> shape;
    btTransform pose = At(k.at);
    if (k.kind == 0) shape = std::make_unique<btSphereShape>(0.7f);
    if (k.kind == 1) shape = std::make_unique<btCapsuleShape>(0.5f, 1.0f);
    if (k.kind == 2) shape = std::make_unique<btCapsuleShapeX>(0.4f, 3.0f);
    if (k.kind == 3) {
      shape = std::make_unique<btCapsuleShape>(0.3f, 2.0f);
      pose = At(k.at, btQuaternion(btVector3(0, 0, 1), 0.5f));
    }
    const Cast bullet = BulletCast(capsule, k.from, k.motion, *shape, pose);
    ExpectSameHit(DirectCast(capsule, k.from, k.motion, *shape, pose), bullet, k.motion, 1.0f, k.what);
  }
}

TEST(CapsuleSweepTest, AgreesWithBulletOverManyPlacements) {
  // Capsules started all round boxes of every shape and turn, moving every way.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 6);
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const CapsuleSize c = i % 2 ? kPlayer : kTitan;
    const btCapsuleShape capsule(c.radius, c.height - 2 * c.radius);
    const auto box = BoxShape(btVector3(size(random), size(random), size(random)));
    const btQuaternion turn(btVector3(unit(random), unit(random), unit(random)).normalized(), unit(random) * 3);
    const btTransform pose = At(btVector3(0, 0, 0), i % 3 ? turn : btQuaternion::getIdentity());
    const float spread = c.height;
    const btVector3 from(unit(random) * spread, unit(random) * spread, unit(random) * spread);
    // Mostly towards the box, so that most of them meet it.
    const btVector3 aim(unit(random) * 3, unit(random) * 3, unit(random) * 3);
    const btVector3 motion = (aim - from) * (0.3f + unit(random) * 0.5f + 0.5f);
    CapsuleSweepResult r;
    const Cast direct = DirectCast(capsule, from, motion, *box, pose, &r);
    if (r == CapsuleSweepResult::NotHandled) continue;  // started inside: Bullet's to answer
    const Cast bullet = BulletCast(capsule, from, motion, *box, pose);
    hits += bullet.hit;
    ExpectSameHit(direct, bullet, motion, c.height - 2 * c.radius, "placement " + std::to_string(i));
    if (HasFailure()) return;
  }
  EXPECT_GT(hits, 1000);  // the placements do mostly meet their box
}

TEST(CapsuleSweepTest, LeavesACapsuleStartedInsideAndOtherShapesToBullet) {
  const btCapsuleShape capsule(0.5f, 1.0f);
  const auto box = BoxShape(btVector3(4, 4, 4));
  btConeShape cone(1, 2);
  CapsuleSweepResult r;
  DirectCast(capsule, btVector3(0.5f, 0.2f, 0), btVector3(3, 0, 0), *box, At(btVector3(0, 0, 0)), &r);
  EXPECT_EQ(r, CapsuleSweepResult::NotHandled);
  DirectCast(capsule, btVector3(-3, 0, 0), btVector3(6, 0, 0), cone, At(btVector3(0, 0, 0)), &r);
  EXPECT_EQ(r, CapsuleSweepResult::NotHandled);
}

// The controller's sweeps in a world of colliders, against Bullet's world sweep.
class ControllerSweepsTest : public PhysicsTest {
 protected:
  void ExpectSweepsAgree(const btCapsuleShape& capsule, int sweeps, float reach, std::mt19937& random) {
    physics.Flush();
    const engine::detail::ShapeQueries& queries = physics.queries();
    const engine::LayerMask mask = engine::LayerMask::All();
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int i = 0; i < sweeps; ++i) {
      const btVector3 center(unit(random) * 6, 1.2f + unit(random), unit(random) * 6);
      engine::detail::ControllerSweeps move(queries, capsule, mask, nullptr);
      move.Gather(center, reach);
      // One sweep in four goes further than the move looked: Bullet's world sweep takes it.
      const float length = i % 4 ? reach : 2 * reach;
      const btVector3 to = center + btVector3(unit(random), unit(random), unit(random)) * length;
      engine::detail::SweepHit direct, bullet;
      const btTransform from = At(center), end = At(to);
      const bool bulletHit = queries.Sweep(capsule, from, end, mask, false, nullptr, true, bullet);
      const bool directHit = move.Sweep(center, to, direct);
      ASSERT_EQ(directHit, bulletHit) << "sweep " << i;
      if (!bulletHit) continue;
      EXPECT_EQ(direct.leaf, bullet.leaf) << "sweep " << i;
      EXPECT_NEAR(direct.fraction * (to - center).length(), bullet.fraction * (to - center).length(), 0.02f)
          << "sweep " << i;
      EXPECT_GT(engine::Vec3::Dot(direct.normal, bullet.normal), 0.99f) << "sweep " << i << " " << bullet.leaf->collider->sceneObject().name() << " f " << direct.fraction << " " << bullet.fraction << " n " << direct.normal.x << "," << direct.normal.y << "," << direct.normal.z << " vs " << bullet.normal.x << "," << bullet.normal.y << "," << bullet.normal.z << " from " << center.x() << "," << center.y() << "," << center.z() << " to " << to.x() << "," << to.y() << "," << to.z();
    }
  }
};

TEST_F(ControllerSweepsTest, AnswerAsTheWorldSweepAmongFewCollidersAndInACrowd) {
  // A floor, a few boxes, a ball, a mesh ramp and a body of two colliders; then a
  // crowd of small boxes too many to keep, where the sweeps go to the world sweep.
  std::mt19937 random(3);
  Ground();
  Box("Wall", Vec3(4, 1, 0), Vec3(1, 3, 8));
  auto& turned = Box("Turned", Vec3(-3, 0.5f, 3), Vec3(2, 1, 2));
  turned.node().rotation(engine::Quat::Euler(0, 40, 0));
  Ball("Ball", Vec3(0, 0.7f, -4), 0.7f, 0);
  auto& ramp = Object("Ramp", Vec3(-4, 0, -3));
  ramp.AddComponent<engine::MeshCollider>().SetMesh({{0, 0, 0}, {3, 1.5f, 0}, {3, 1.5f, 3}, {0, 0, 3}}, {0, 1, 2, 0, 2, 3});
  auto& cart = Object("Cart", Vec3(2, 0.5f, 4));
  cart.AddComponent<engine::BoxCollider>().size(Vec3(2, 1, 1));
  cart.AddComponent<engine::SphereCollider>().center(Vec3(0, 1, 0));
  cart.AddComponent<engine::RigidBody>().isKinematic(true);
  const btCapsuleShape player(0.5f, 1.0f);
  ExpectSweepsAgree(player, 400, 2.0f, random);

  std::uniform_real_distribution<float> across(-6, 6);
  for (int i = 0; i < 3 * engine::detail::ControllerSweeps::kMaxCandidates; ++i) {
    Box("Crate", Vec3(across(random), 0.3f, across(random)), Vec3(0.6f, 0.6f, 0.6f));
  }
  ExpectSweepsAgree(player, 200, 8.0f, random);
}

}  // namespace
}  // namespace physics_test
