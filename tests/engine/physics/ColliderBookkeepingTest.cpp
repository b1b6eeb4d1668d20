// Many colliders on one object entering and leaving the world in any order: each
// toggle must take out exactly its own shape, on its own or in a body's compound.

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr int kCount = 40;

class ColliderBookkeepingTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Each collider is a small box at x = 2i; a ray straight down there finds it alone.
  std::vector<engine::BoxCollider*> Row(engine::SceneObject& o) {
    std::vector<engine::BoxCollider*> boxes;
    for (int i = 0; i < kCount; ++i) {
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.center(Vec3(2.0f * static_cast<float>(i), 0, 0));
      boxes.push_back(&box);
    }
    return boxes;
  }
  engine::Collider* HitAt(int i) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(Vec3(2.0f * static_cast<float>(i), 5, 0), Vec3::down(), hit, 10.0f)) return nullptr;
    return hit.collider.get();
  }
};

TEST_P(ColliderBookkeepingTest, TogglingAndDestroyingCollidersLeavesTheOthersInPlace) {
  const bool withBody = GetParam();
  auto& o = Object("Row", Vec3(0, 0, 0));
  if (withBody) o.AddComponent<engine::RigidBody>().isKinematic(true);
  std::vector<engine::BoxCollider*> boxes = Row(o);
  Steps(1);
  std::vector<bool> present(kCount, true);
  // Out in an order that moves the last entries of every list around.
  for (int i = 0; i < kCount; i += 3) {
    boxes[i]->enabled(false);
    present[i] = false;
  }
  Steps(1);
  for (int i = 1; i < kCount; i += 7) {
    if (!present[i]) continue;
    engine::Destroy(*boxes[i]);
    present[i] = false;
  }
  Steps(1);
  for (int i = 0; i < kCount; i += 6) {
    boxes[i]->enabled(true);
    present[i] = true;
  }
  Steps(1);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(HitAt(i), present[i] ? boxes[i] : nullptr) << "collider " << i;
    if (present[i]) {
      EXPECT_EQ(boxes[i]->attachedRigidbody() != nullptr, withBody) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StandaloneAndInABody, ColliderBookkeepingTest, ::testing::Bool());

}  // namespace
}  // namespace physics_test
