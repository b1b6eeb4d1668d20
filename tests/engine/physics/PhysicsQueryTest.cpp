// Ray casts, capsule casts and overlaps: buffers, masks, triggers and hit records.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Ref;

class QueryTest : public PhysicsTest {
 protected:
  // Five boxes in a row along +x at x = 2, 4, ... 10; the 2nd and 4th on layer "Item".
  void Row() {
    // Each box is one unit wide, so seen from the origin the near faces lie at x = 1.5, 3.5, 5.5,
    // 7.5 and 9.5. Odd values of i give the "Item" boxes, centred at x = 4 and x = 8.
    for (int i = 0; i < 5; ++i) {
      Box("Box" + std::to_string(i), Vec3(2.0f * static_cast<float>(i + 1), 0, 0), Vec3(1, 1, 1),
          i % 2 == 1 ? "Item" : "Default");
    }
  }
};

TEST_F(QueryTest, RaycastAllFillsTheBufferAndDropsWhatDoesNotFit) {
  Row();
  std::array<RaycastHit, 20> hits;
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits), 5);  // unbounded length
  float sum = 0;
  // Hits are checked without assuming an order: the normals are the same for all five boxes, and
  // the distances are compared only as a sum.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(hits[static_cast<size_t>(i)].node);
    sum += hits[static_cast<size_t>(i)].distance;
    EXPECT_NEAR(hits[static_cast<size_t>(i)].normal.x, -1.0f, 1e-3f);
  }
  EXPECT_NEAR(sum, 1.5f + 3.5f + 5.5f + 7.5f + 9.5f, 1e-2f);

  std::array<RaycastHit, 3> few;
  // The return value is the number of records written, not the number of boxes on the ray: five
  // are in the way and three fit.
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), few), 3);
  // A length of 6 reaches the faces at 1.5, 3.5 and 5.5 and ends before the one at 7.5.
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits, 6.0f), 3);  // length limits
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits, Physics::kInfinity, LayerMask::GetMask({"Item"})),
            2);
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(-1, 0, 0), hits), 0);
}

TEST_F(QueryTest, RaycastFindsTheNearestAndAnEmptyRecordOtherwise) {
  Row();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(20, 0, 0), Vec3(-1, 0, 0), hit));
  // Coming from x = 20 the last box is met first. Box4 spans 9.5 to 10.5, so the ray travels 20 -
  // 10.5 = 9.5 and the normal points back along +x.
  EXPECT_EQ(hit.node.get(), &engine().FindObject("Box4")->node());
  EXPECT_NEAR(hit.distance, 20.0f - 10.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 10.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, 1.0f, 1e-3f);

  // Masked to "Item": the nearest is the 4th box.
  ASSERT_TRUE(Physics::Raycast(Vec3(20, 0, 0), Vec3(-1, 0, 0), hit, Physics::kInfinity, LayerMask::GetMask({"Item"})));
  EXPECT_EQ(hit.node.get(), &engine().FindObject("Box3")->node());

  // The record still holds the Box3 hit here, so this also proves that a miss clears a reused
  // record instead of leaving old values in it.
  EXPECT_FALSE(Physics::Raycast(Vec3(20, 0, 0), Vec3(1, 0, 0), hit));
  EXPECT_FALSE(hit.node);
  EXPECT_FALSE(hit.collider);
  EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(QueryTest, RaysMeetTurnedAndScaledBoxesOnTheirFacesAndNotFromInside) {
  // A 2 x 2 x 2 box turned 30 degrees about y at x = 10; a unit box stretched to
  // 2 along x at (20, 0, 5); a 2 x 2 x 2 box at (0, 0, 10).
  Box("Turned", Vec3(10, 0, 0), Vec3(2, 2, 2)).node().rotation(engine::Quat::Euler(0, 30, 0));
  Box("Stretched", Vec3(20, 0, 5), Vec3(1, 1, 1)).node().localScale(Vec3(2, 1, 1));
  Box("Plain", Vec3(0, 0, 10), Vec3(2, 2, 2));
  // The face lies 1 from the centre along its own normal, which is 30 degrees off the x axis, so
  // along x it is 1 / cos 30 = 1.155 away. The ray from the origin therefore meets it at x =
  // 8.845.
  const float across = 1.0f / std::cos(30.0f * engine::Mathf::Deg2Rad);  // centre to face along x
  struct Case {
    const char* what;
    Vec3 from, direction;
    float length;
    const char* hits;  // null: nothing
    Vec3 point, normal;
  };
  // The expected values follow from the half sizes. The stretched box has a half width of 0.5 * 2
  // = 1, putting its end at x = 19. The length of 8.5 stops before the turned face at 8.845. The
  // two rays that start inside a box must miss although they pass through a face on the way out.
  // The ray starting 1 mm above a face must still hit it.
  const Case cases[] = {
      {"through the turned box's middle", {0, 0, 0}, {1, 0, 0}, 100, "Turned", {10 - across, 0, 0}, {-0.866f, 0, 0.5f}},
      {"onto the stretched box's end", {0, 0, 5}, {1, 0, 0}, 100, "Stretched", {19, 0, 5}, {-1, 0, 0}},
      {"down onto the plain box's top", {0.5f, 10, 10.5f}, {0, -1, 0}, 100, "Plain", {0.5f, 1, 10.5f}, {0, 1, 0}},
      {"from inside the turned box", {10, 0, 0}, {1, 0, 0}, 5, nullptr, {}, {}},
      {"from inside the plain box, out of it", {0, 0, 10}, {0, 0, 1}, 100, nullptr, {}, {}},
      {"along the plain box's top, just above it", {-5, 1.01f, 10}, {1, 0, 0}, 100, nullptr, {}, {}},
      {"along the plain box, just below its top", {-5, 0.99f, 10}, {1, 0, 0}, 100, "Plain", {-1, 0.99f, 10}, {-1, 0, 0}},
      {"stopping short of the turned box", {0, 0, 0}, {1, 0, 0}, 8.5f, nullptr, {}, {}},
      {"from 1 mm above the plain box's top", {0.5f, 1.001f, 10.5f}, {0, -1, 0}, 100, "Plain", {0.5f, 1, 10.5f}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool found = Physics::Raycast(c.from, c.direction, hit, c.length);
    ASSERT_EQ(found, c.hits != nullptr);
    // Cases that expect a miss leave point and normal blank, so there is nothing further to
    // compare.
    if (!found) continue;
    EXPECT_EQ(hit.node.get(), &engine().FindObject(c.hits)->node());
    EXPECT_NEAR(Vec3::Distance(hit.point, c.point), 0, 1e-3f);
    // The dot product of two unit vectors is 1 only when they point the same way, so a flipped
    // normal would give -1 and fail. The tolerance absorbs the rounded 0.866.
    EXPECT_NEAR(Vec3::Dot(hit.normal, c.normal), 1, 1e-3f);
    EXPECT_NEAR(hit.distance, Vec3::Distance(c.from, c.point), 1e-3f);
  }
}

TEST_F(QueryTest, TriggersAreSeenOnlyWhenAsked) {
  auto& zone = Box("Zone", Vec3(5, 0, 0), Vec3(1, 1, 1));
  zone.GetComponent<engine::Collider>()->isTrigger(true);
  std::array<RaycastHit, 4> hits;
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits), 1);  // seen by default
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits, 100, Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore),
            0);
  // This changes only what a query does when it names no trigger mode. The Collide passed
  // explicitly below still sees the zone, while the plain ray and the overlap both follow the new
  // default.
  Physics::queriesHitTriggers(false);
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0)));
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Collide));
  std::array<Ref<engine::Collider>, 4> found;
  EXPECT_EQ(Physics::OverlapSphere(Vec3(5, 0, 0), 1, found), 0);
}

TEST_F(QueryTest, CapsuleCastHitsGroundBelowButNotWhatItStartsIn) {
  Ground("Solid");
  auto& post = Box("Post", Vec3(0, 1, 0), Vec3(0.5f, 2, 0.5f));  // the capsule starts inside it
  RaycastHit hit;
  const LayerMask ground = LayerMask::GetMask({"Solid", "Default"});
  // A standing capsule (height 2, radius 0.5) whose bottom is 0.1 above the floor.
  ASSERT_TRUE(Physics::CapsuleCast(Vec3(3, 0.6f, 0), Vec3(3, 1.6f, 0), 0.5f, Vec3::down(), hit, 0.5f, ground));
  EXPECT_NEAR(hit.distance, 0.1f, 0.01f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  EXPECT_EQ(hit.node.get(), &engine().FindObject("Ground")->node());
  EXPECT_FALSE(Physics::CapsuleCast(Vec3(3, 0.6f, 0), Vec3(3, 1.6f, 0), 0.5f, Vec3::down(), hit, 0.05f, ground));
  EXPECT_FALSE(hit.node);

  // Starting inside the post, the cast sees only the ground.
  ASSERT_TRUE(Physics::CapsuleCast(Vec3(0, 0.6f, 0), Vec3(0, 1.6f, 0), 0.5f, Vec3::down(), hit, 1.0f, ground));
  EXPECT_EQ(hit.node.get(), &engine().FindObject("Ground")->node());
  (void)post;

  std::array<RaycastHit, 8> all;
  Box("Far", Vec3(3, 0, 6), Vec3(1, 4, 1));
  Box("Near", Vec3(3, 0, 3), Vec3(1, 4, 1));
  // The capsule covers y = 0.7 to 2.3 and moves level along +z, so it clears the floor and meets
  // just the two tall boxes at z = 3 and z = 6. Their order in the buffer is not checked.
  EXPECT_EQ(Physics::CapsuleCastAll(Vec3(3, 1, 0), Vec3(3, 2, 0), 0.3f, Vec3::forward(), all), 2);
}

TEST_F(QueryTest, CapsuleCastHitsASurfaceItStartsTouching) {
  // Bullet reports a surface closer than about a millimetre at fraction 0, the same as
  // one the capsule starts inside; touching is not starting inside.
  Ground("Solid");
  Box("Crate", Vec3(6, 0.5f, 0), Vec3(1, 1, 1));
  // A mesh floor too, far from the box ground, its top also at y = 0.
  Object("Mesh", Vec3(100, 0, 0))
      .AddComponent<engine::MeshCollider>()
      .SetMesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 2, 1, 0, 3, 2});
  RaycastHit hit;
  // The gaps lie on both sides of the one millimetre mark, so the special handling of touching
  // surfaces and the ordinary cast must agree where they meet.
  for (const float gap : {0.0f, 0.0001f, 0.0005f, 0.001f, 0.002f, 0.01f}) {
    SCOPED_TRACE(gap);
    const float bottom = 0.5f + gap;  // lowest sphere centre of a radius 0.5 capsule
    for (const char* floor : {"Ground", "Mesh"}) {
      SCOPED_TRACE(floor);
      // The floors are 100 apart in x, so each cast has only one of them below it.
      const float x = engine().FindObject(floor)->node().position().x;
      ASSERT_TRUE(Physics::CapsuleCast(Vec3(x, bottom, 0), Vec3(x, bottom + 1, 0), 0.5f, Vec3::down(), hit, 0.5f));
      EXPECT_EQ(hit.node.get(), &engine().FindObject(floor)->node());
      EXPECT_NEAR(hit.distance, gap, 0.0015f);
      EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
      std::array<RaycastHit, 4> all;
      // The mesh's two triangles share the diagonal that runs right under the capsule, so a count
      // of 1 means one record per collider, not one per triangle.
      ASSERT_EQ(Physics::CapsuleCastAll(Vec3(x, bottom, 0), Vec3(x, bottom + 1, 0), 0.5f, Vec3::down(), all, 0.5f), 1);
      EXPECT_NEAR(all[0].distance, gap, 0.0015f);
    }
    // Sideways, touching the crate's face.
    const float x = 6 - 0.5f - 0.3f - gap;
    // The crate's near face is at x = 5.5, so a 0.3 sphere touches it from 5.2. Its lowest point
    // is y = 0.2, clear of the ground, which leaves the crate as the only thing to meet.
    ASSERT_TRUE(Physics::SphereCast(Vec3(x, 0.5f, 0), 0.3f, Vec3::right(), hit, 1.0f));
    EXPECT_EQ(hit.node.get(), &engine().FindObject("Crate")->node());
    EXPECT_NEAR(hit.distance, gap, 0.0015f);
  }
  // Sunk a few centimetres in, the capsule starts inside the ground and does not see it.
  EXPECT_FALSE(Physics::CapsuleCast(Vec3(0, 0.45f, 0), Vec3(0, 1.45f, 0), 0.5f, Vec3::down(), hit, 0.5f));
}

TEST_F(QueryTest, OverlapCapsuleCountsEachColliderOnceWithinMask) {
  Ground("Solid");
  Box("A", Vec3(0, 1, 0), Vec3(1, 1, 1));
  Box("B", Vec3(0, 3, 0), Vec3(1, 1, 1), "Item");
  Box("Far", Vec3(5, 1, 0), Vec3(1, 1, 1));
  std::array<Ref<engine::Collider>, 20> found;
  // The capsule covers y = -0.1 to 3.4: it dips into the ground, contains the height of A (0.5 to
  // 1.5) and reaches into B (2.5 to 3.5). "Far" begins at x = 4.5 and stays out.
  EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.3f, 0), Vec3(0, 3, 0), 0.4f, found), 3);
  EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.3f, 0), Vec3(0, 3, 0), 0.4f, found, LayerMask::GetMask({"Item"})), 1);
  EXPECT_EQ(found[0].get(), engine().FindObject("B")->GetComponent<engine::Collider>());
  // The complement keeps every layer but "Item", which drops B and leaves the ground and A.
  const LayerMask notItem = ~LayerMask::GetMask({"Item"});
  EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.3f, 0), Vec3(0, 3, 0), 0.4f, found, notItem), 2);
  std::array<Ref<engine::Collider>, 1> one;
  EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.3f, 0), Vec3(0, 3, 0), 0.4f, one), 1);
  // At x = 2.5 the faces of A and "Far" are both 2.0 away and the floor is 1 below, so a radius of
  // 0.5 touches nothing and 2.1 does.
  EXPECT_FALSE(Physics::CheckSphere(Vec3(2.5f, 1, 0), 0.5f));
  EXPECT_TRUE(Physics::CheckSphere(Vec3(2.5f, 1, 0), 2.1f));
}

TEST_F(QueryTest, HitRecordsOfDestroyedObjectsReadEmpty) {
  auto& box = Box("Box", Vec3(2, 0, 0), Vec3(1, 1, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
  engine::Destroy(box);
  EXPECT_FALSE(hit.node);
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0)));  // gone from queries at once
  // Queries stop seeing the object at once, but the count of Bullet objects is checked only after
  // a frame has run.
  Steps(1);
  EXPECT_EQ(physics.collisionObjectCount(), 0);
}

}  // namespace
}  // namespace physics_test
