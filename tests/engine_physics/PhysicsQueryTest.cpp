// Ray casts, capsule casts and overlaps: buffers, masks, triggers and hit records.

#include <gtest/gtest.h>

#include <array>

#include "tests/engine_physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Ref;

// Places boxes, a trigger and a ground, then questions them through the static Physics queries.
// Queries for several results write into an array owned by the caller and return how many entries
// they wrote, so the array's size caps the answer. Single casts return a bool and fill one
// RaycastHit, which a miss resets to empty. Row() supplies the line of boxes for the ray tests,
// while the other tests place their own. The tests take no step of their own between placing
// objects and querying them.
class QueryTest : public PhysicsTest {
 protected:
  // Five boxes in a row along +x at x = 2, 4, ... 10; the 2nd and 4th on layer "Item".
  void Row() {
    // Names count from 0 and positions from 1: the "Item" boxes are Box1 at x = 4 and Box3 at x =
    // 8. With a width of 1, each box has its faces 0.5 either side of its centre.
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
  // Distances are summed instead of compared one by one, so the hits may come back in any order.
  float sum = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(hits[static_cast<size_t>(i)].node);
    sum += hits[static_cast<size_t>(i)].distance;
    // The ray travels along +x and enters through the faces that look back at it, hence -1.
    EXPECT_NEAR(hits[static_cast<size_t>(i)].normal.x, -1.0f, 1e-3f);
  }
  EXPECT_NEAR(sum, 1.5f + 3.5f + 5.5f + 7.5f + 9.5f, 1e-2f);

  // Five boxes lie on the ray, yet the count returned is 3: it tells what was stored, not what was
  // there to hit.
  std::array<RaycastHit, 3> few;
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), few), 3);
  // Faces at 1.5, 3.5 and 5.5 lie within 6; the next one, at 7.5, does not.
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits, 6.0f), 3);  // length limits
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits, Physics::kInfinity, LayerMask::GetMask({"Item"})),
            2);
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(-1, 0, 0), hits), 0);
}

TEST_F(QueryTest, RaycastFindsTheNearestAndAnEmptyRecordOtherwise) {
  Row();
  RaycastHit hit;
  // Cast back from x = 20, the nearest box is the one created last, so returning the first box
  // made would fail here. Its near face is at 10 + 0.5.
  ASSERT_TRUE(Physics::Raycast(Vec3(20, 0, 0), Vec3(-1, 0, 0), hit));
  EXPECT_EQ(hit.node.get(), &engine().FindObject("Box4")->node());
  EXPECT_NEAR(hit.distance, 20.0f - 10.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 10.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, 1.0f, 1e-3f);

  // Masked to "Item": the nearest is the 4th box.
  ASSERT_TRUE(Physics::Raycast(Vec3(20, 0, 0), Vec3(-1, 0, 0), hit, Physics::kInfinity, LayerMask::GetMask({"Item"})));
  EXPECT_EQ(hit.node.get(), &engine().FindObject("Box3")->node());

  // The record still holds the previous hit, so the empty fields below show that a miss clears it.
  EXPECT_FALSE(Physics::Raycast(Vec3(20, 0, 0), Vec3(1, 0, 0), hit));
  EXPECT_FALSE(hit.node);
  EXPECT_FALSE(hit.collider);
  EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(QueryTest, TriggersAreSeenOnlyWhenAsked) {
  auto& zone = Box("Zone", Vec3(5, 0, 0), Vec3(1, 1, 1));
  zone.GetComponent<engine::Collider>()->isTrigger(true);
  std::array<RaycastHit, 4> hits;
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits), 1);  // seen by default
  EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), hits, 100, Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore),
            0);
  // This changes the default for calls that name no trigger interaction. An explicit Collide still
  // sees the trigger, and the overlap below, which passes nothing, finds none although it is
  // centred on the zone.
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
  // A length of 0.05 stops short of the 0.1 gap, and the miss also empties the record filled just
  // before.
  EXPECT_FALSE(Physics::CapsuleCast(Vec3(3, 0.6f, 0), Vec3(3, 1.6f, 0), 0.5f, Vec3::down(), hit, 0.05f, ground));
  EXPECT_FALSE(hit.node);

  // Starting inside the post, the cast sees only the ground.
  ASSERT_TRUE(Physics::CapsuleCast(Vec3(0, 0.6f, 0), Vec3(0, 1.6f, 0), 0.5f, Vec3::down(), hit, 1.0f, ground));
  // The post spans y = 0 to 2 around the capsule's axis, so reporting the overlap at the start
  // would hide the ground.
  EXPECT_EQ(hit.node.get(), &engine().FindObject("Ground")->node());
  (void)post;

  std::array<RaycastHit, 8> all;
  Box("Far", Vec3(3, 0, 6), Vec3(1, 4, 1));
  Box("Near", Vec3(3, 0, 3), Vec3(1, 4, 1));
  // The capsule's lowest point is 1 - 0.3 = 0.7, above the floor, so the ground adds no hit. The
  // cast goes on through Near to Far.
  EXPECT_EQ(Physics::CapsuleCastAll(Vec3(3, 1, 0), Vec3(3, 2, 0), 0.3f, Vec3::forward(), all), 2);
}

TEST_F(QueryTest, OverlapCapsuleCountsEachColliderOnceWithinMask) {
  Ground("Solid");
  Box("A", Vec3(0, 1, 0), Vec3(1, 1, 1));
  Box("B", Vec3(0, 3, 0), Vec3(1, 1, 1), "Item");
  Box("Far", Vec3(5, 1, 0), Vec3(1, 1, 1));
  std::array<Ref<engine::Collider>, 20> found;
  // The capsule reaches from y = -0.1 to 3.4 and so touches the ground, A (0.5 to 1.5) and B (2.5
  // to 3.5). Far begins at x = 4.5, out of reach.
  EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.3f, 0), Vec3(0, 3, 0), 0.4f, found), 3);
  EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.3f, 0), Vec3(0, 3, 0), 0.4f, found, LayerMask::GetMask({"Item"})), 1);
  EXPECT_EQ(found[0].get(), engine().FindObject("B")->GetComponent<engine::Collider>());
  // The inverted mask keeps all layers but "Item", which leaves the ground and A.
  const LayerMask notItem = ~LayerMask::GetMask({"Item"});
  EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.3f, 0), Vec3(0, 3, 0), 0.4f, found, notItem), 2);
  std::array<Ref<engine::Collider>, 1> one;
  EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 0.3f, 0), Vec3(0, 3, 0), 0.4f, one), 1);
  EXPECT_FALSE(Physics::CheckSphere(Vec3(2.5f, 1, 0), 0.5f));
  // The sides of A (x = 0.5) and Far (x = 4.5) are both 2 away from the centre and the floor is 1
  // below it: 0.5 reaches nothing, 2.1 does.
  EXPECT_TRUE(Physics::CheckSphere(Vec3(2.5f, 1, 0), 2.1f));
}

TEST_F(QueryTest, HitRecordsOfDestroyedObjectsReadEmpty) {
  auto& box = Box("Box", Vec3(2, 0, 0), Vec3(1, 1, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
  engine::Destroy(box);
  // Nothing writes to the record after the destroy; its node handle turns empty by itself, so a
  // kept hit has to be tested before use.
  EXPECT_FALSE(hit.node);
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0)));  // gone from queries at once
  Steps(1);
  // The count of collision objects is read after a step, unlike the query above, which must miss
  // straight away.
  EXPECT_EQ(physics.collisionObjectCount(), 0);
}

}  // namespace
}  // namespace physics_test
