// The scarf's trailing push measured on real rigid bodies: each link's change of
// velocity over one step is its push ÷ mass × step.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/player/PlayerKillMarker.h"
#include "game/player/PlayerScarf.h"
#include "tests/support/TestWorld.h"

void RegisterPlayerAccessoryComponents(engine::ComponentRegistry& registry);

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;
constexpr float kMass = 2.0f;

class PlayerScarfTest : public ::testing::Test {
 protected:
  PlayerScarfTest() {
    engine::PhysicsWorld::AddTo(world.engine());
    engine::RegisterPhysicsComponents(world.registry());
    RegisterPlayerAccessoryComponents(world.registry());
    // Ten weightless-by-gravity links far enough apart never to touch, and the node they follow.
    std::string links, parts;
    for (int i = 0; i < 10; ++i) {
      const std::string name = "Link" + std::to_string(i);
      links += R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(3 * i) +
               R"(, 5, 0], "components": [{"type": "SphereCollider", "radius": 0.1},
                 {"type": "RigidBody", "mass": 2, "useGravity": false, "drag": 0, "angularDrag": 0}]})";
      parts += std::string(i ? ", " : "") + "\"Player/" + name + "\"";
    }
    world.Scene("Level", R"({"objects": [{"name": "Player", "children": [
        {"name": "Neck", "position": [0, 0, 3]},
        {"name": "Marker", "components": [{"type": "PlayerKillMarker", "CameraKillMarker": "Player/Neck"}]},
        {"name": "Scarf", "components": [{"type": "PlayerScarf", "influence": 1, "transformTarget": "Player/Neck",
          "parts": [)" + parts +
                             "]}]}" + links + "]}]}");
    world.engine().Boot("Level");
    scarf = world.engine().FindFirstObjectOfType<PlayerScarf>();
    neck = world.engine().FindObject("Neck");
  }

  // Runs one step and returns each link's change of velocity over it.
  std::vector<Vec3> Step() {
    std::vector<Vec3> before;
    for (const auto& p : scarf->parts()) before.push_back(p->velocity());
    world.Step(1, kStep);
    std::vector<Vec3> dv;
    for (size_t i = 0; i < before.size(); ++i) dv.push_back(scarf->parts()[i]->velocity() - before[i]);
    return dv;
  }
  // The push link i got, from its change of velocity.
  static Vec3 Push(const Vec3& dv) { return dv * (kMass / kStep); }

  testing_support::TestWorld world;
  PlayerScarf* scarf = nullptr;
  engine::SceneObject* neck = nullptr;
};

TEST_F(PlayerScarfTest, LinksArePushedAgainstTheMovementByTheirWeights) {
  ASSERT_NE(scarf, nullptr);
  ASSERT_EQ(scarf->parts().size(), 10u);
  const float weights[10] = {0.9f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};

  // First step: the last position is the origin, so the node seems to have come 3
  // units along z, clamped to 0.5.
  std::vector<Vec3> dv = Step();
  for (int i = 0; i < 10; ++i) {
    const Vec3 push = Push(dv[static_cast<size_t>(i)]);
    EXPECT_NEAR(push.z, -0.5f * weights[i], 1e-4f) << i;
    EXPECT_NEAR(push.x, 0.0f, 1e-5f) << i;
    EXPECT_NEAR(PlayerScarf::LinkWeight(1.0f, i, 10), weights[i], 1e-6f) << i;
  }
  EXPECT_EQ(scarf->lastPosition(), Vec3(0, 0, 3));

  // A node that stays put pushes nothing.
  dv = Step();
  for (const Vec3& d : dv) EXPECT_NEAR(d.magnitude(), 0.0f, 1e-6f);

  // A short move pushes in full; a long one as if it had gone 0.5.
  struct Case {
    Vec3 move;
    Vec3 counted;
  } cases[] = {{{0.2f, 0, 0}, {0.2f, 0, 0}}, {{0, 2, 0}, {0, 0.5f, 0}}, {{-3, 0, 4}, {-0.3f, 0, 0.4f}}};
  for (const Case& c : cases) {
    neck->node().position(neck->node().position() + c.move);
    dv = Step();
    for (int i = 0; i < 10; ++i) {
      const Vec3 expected = -c.counted * weights[i];
      const Vec3 push = Push(dv[static_cast<size_t>(i)]);
      EXPECT_NEAR(push.x, expected.x, 1e-4f) << i;
      EXPECT_NEAR(push.y, expected.y, 1e-4f) << i;
      EXPECT_NEAR(push.z, expected.z, 1e-4f) << i;
    }
  }
}

TEST_F(PlayerScarfTest, ALostLinkIsSkippedAndTheOthersKeepTheirWeights) {
  engine::Destroy(world.engine().FindObject("Link3")->GetComponent<engine::RigidBody>()->sceneObject());
  const std::vector<Vec3> before = [&] {
    std::vector<Vec3> v;
    for (const auto& p : scarf->parts()) v.push_back(p ? p->velocity() : Vec3{});
    return v;
  }();
  world.Step(1, kStep);
  EXPECT_FALSE(scarf->parts()[3]);
  EXPECT_NEAR(Push(scarf->parts()[9]->velocity() - before[9]).z, -0.5f * 0.1f, 1e-4f);
}

TEST_F(PlayerScarfTest, KillMarkerCarriesItsNode) {
  const auto* marker = world.engine().FindFirstObjectOfType<PlayerKillMarker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->CameraKillMarker().get(), &neck->node());
}

}  // namespace
