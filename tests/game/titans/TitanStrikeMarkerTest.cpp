// The strike marker on the committed Titan template: its reticle grows over the
// weak spot while the player is behind the Titan and the camera sees the spot,
// shrinks away otherwise, and goes with the Titan's getting hit.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/titans/Titan.h"
#include "tests/game/core/LevelFixture.h"
#include "tests/support/GameContentWorld.h"

namespace {

using engine::Vec3;

class TitanStrikeMarkerTest : public ::testing::Test {
 protected:
  TitanStrikeMarkerTest() {
    player_ = &engine_.CreateObject("Player").AddComponent<level_test::TestPlayer>();
    // Far behind the Titan (which faces +z) and above, looking at its neck.
    engine::SceneObject& eye = engine_.CreateObject("Eye");
    eye.node().position(Vec3(0, 24, -45));
    eye.node().LookAt(Vec3(0, 15, 0), Vec3::up());
    eye.AddComponent<engine::Camera>().isMain(true);
    titan_ = engine_.Instantiate("Titan", Vec3::zero()).GetComponent<Titan>();
    marker_ = titan_->targetIndicator();
    reticle_ = marker_ ? marker_->node().Find("Reticle") : nullptr;
  }

  // The reticle's size on screen, in units, after the player has stood at `at` a while.
  float ReticleWithPlayerAt(const Vec3& at) {
    player_->node().position(at);
    for (int i = 0; i < 30; ++i) engine_.Frame(1.0f / 60.0f);
    return reticle_->localScale().x;
  }

  testing_support::GameContentWorld world_{200};
  engine::Engine& engine_ = world_.engine();
  level_test::TestPlayer* player_ = nullptr;
  Titan* titan_ = nullptr;
  engine::SceneObject* marker_ = nullptr;
  engine::Node* reticle_ = nullptr;
};

TEST_F(TitanStrikeMarkerTest, ItsReticleShowsFromBehindWithAClearViewAndGoesWithTheHit) {
  ASSERT_NE(reticle_, nullptr);
  ASSERT_NE(reticle_->sceneObject().GetComponent<engine::MeshRenderer>(), nullptr);
  EXPECT_EQ(ReticleWithPlayerAt(Vec3(0, 0, 20)), 0.0f) << "hidden while the player is in front";
  const float shown = ReticleWithPlayerAt(Vec3(3, 0, -20));
  EXPECT_GT(shown, 3.0f) << "large enough to read from the follow camera";
  // Behind the weak spot as the camera behind sees it, so the neck does not hide it.
  const Vec3 spot = titan_->LookAtDeath().position();
  EXPECT_LT(Vec3::Dot(reticle_->position() - spot, titan_->node().forward()), 0.0f);
  EXPECT_LT((reticle_->position() - spot).magnitude(), 4.0f);

  // A wall between the camera and the spot hides it.
  engine::SceneObject& wall = engine_.CreateObject("Wall");
  wall.layer(engine::Layers::NameToLayer("Solid"));
  wall.node().position(Vec3(0, 20, -30));
  wall.AddComponent<engine::BoxCollider>().size(Vec3(20, 20, 1));
  EXPECT_EQ(ReticleWithPlayerAt(Vec3(3, 0, -20)), 0.0f) << "hidden behind a wall";
  engine_.Destroy(wall);
  EXPECT_GT(ReticleWithPlayerAt(Vec3(3, 0, -20)), 3.0f);

  titan_->HitBegin();
  engine_.Frame(1.0f / 60.0f);
  EXPECT_FALSE(marker_->activeInHierarchy()) << "the kill has begun: nothing left to aim at";
}

}  // namespace
