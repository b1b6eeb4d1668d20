// The tower as the committed template builds it on its model: its parts go from
// the top down, so no part is ever left standing on air, and each part's collider
// is the part the player sees, for the hook to catch and the Titans to walk round.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/titans/ProtectObjective.h"
#include "tests/support/GameContentWorld.h"

namespace {

using engine::Vec3;

TEST(TowerTemplate, ItsPartsGoFromTheTopDownAndEachCollidesWhereItIsDrawn) {
  testing_support::GameContentWorld world(200);
  engine::SceneObject& tower = world.engine().Instantiate("Tower", Vec3(0, 0, -40));
  world.engine().Frame(1.0f / 60.0f);  // the colliders join the physics world
  const ProtectObjective* objective = tower.GetComponent<ProtectObjective>();
  ASSERT_NE(objective, nullptr);
  ASSERT_EQ(objective->parts().size(), 5u);
  const engine::Collider* above = nullptr;
  for (const auto& part : objective->parts()) {
    ASSERT_TRUE(part);
    SCOPED_TRACE(part->name());
    EXPECT_EQ(part->layer(), engine::Layers::NameToLayer("Solid"));
    EXPECT_EQ(part->tag(), "Hookable");
    const engine::Collider* collider = part->GetComponent<engine::Collider>();
    const engine::MeshRenderer* drawn = part->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(drawn, nullptr);
    // The part's mesh, in the part's frame, against its collider's box.
    Vec3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const Vec3& v : drawn->mesh()->vertices) {
      lo = Vec3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
      hi = Vec3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    const engine::Bounds box = collider->bounds();
    const Vec3 at = part->node().position();
    EXPECT_NEAR(box.min().y, at.y + lo.y, 0.1f);
    EXPECT_NEAR(box.max().y, at.y + hi.y, 0.1f);
    // Across, the body of the part; a door frame may stand out of it.
    EXPECT_NEAR(box.size().x, hi.x - lo.x, 1.0f);
    EXPECT_NEAR(box.size().z, hi.z - lo.z, 1.0f);
    // Each part taken sits on the next: the first is the top.
    if (above) {
      EXPECT_NEAR(box.max().y, above->bounds().min().y, 0.1f);
    }
    above = collider;
  }
  EXPECT_NEAR(above->bounds().min().y, 0.0f, 0.1f) << "the last part taken stands on the ground";
}

}  // namespace
