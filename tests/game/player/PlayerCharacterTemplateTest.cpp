// The player's visible model as content builds it from the committed template and
// model: its ragdoll stays out of the ground probe and the camera's way while
// animated, falls as one linked body when switched on, and stands up again with
// the animation when switched off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/GameContentWorld.h"

namespace {

using engine::RigidBody;
using engine::Vec3;

class PlayerCharacterTemplateTest : public ::testing::Test {
 protected:
  PlayerCharacterTemplateTest() {
    model_ = &engine().Instantiate("PlayerCharacter", Vec3(2, 0, 3));
    model_->GetComponentsInChildren<RigidBody>(bodies_);
  }

  engine::Engine& engine() { return world_.engine(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().Frame(1.0f / 60.0f);
  }
  void Ragdoll(bool on) {
    for (RigidBody* b : bodies_) b->isKinematic(!on);
    model_->GetComponent<engine::Animator>()->enabled(!on);
  }
  float Hips() { return model_->node().Find("Armature/Root/Hips")->position().y; }
  // How far each jointed bone stands from the bone it hangs on.
  std::vector<float> Links() {
    std::vector<float> lengths;
    for (RigidBody* b : bodies_) {
      if (const engine::Joint* j = b->GetComponent<engine::Joint>())
        lengths.push_back((b->node().position() - j->connectedBody()->node().position()).magnitude());
    }
    return lengths;
  }

  testing_support::GameContentWorld world_{40};
  engine::SceneObject* model_ = nullptr;
  std::vector<RigidBody*> bodies_;
};

TEST_F(PlayerCharacterTemplateTest, EveryBoneOfTheRagdollIsAnAnimatedBodyOnThePlayersLayerHungOnItsParentBone) {
  Frames(1);
  ASSERT_GE(bodies_.size(), 10u);
  std::vector<engine::Collider*> colliders;
  model_->GetComponentsInChildren<engine::Collider>(colliders);
  // On the default layer the player's own bones would be ground under its feet.
  for (const engine::Collider* c : colliders)
    EXPECT_EQ(c->sceneObject().layer(), engine::Layers::NameToLayer("Player")) << c->name();
  for (RigidBody* b : bodies_) {
    SCOPED_TRACE(b->name());
    EXPECT_TRUE(b->isKinematic());
    const engine::Joint* j = b->GetComponent<engine::Joint>();
    if (b->name() == "Hips") {
      EXPECT_EQ(j, nullptr);
      continue;
    }
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->connected());
    EXPECT_EQ(j->connectedBody().get(), b->node().parent()->sceneObject().GetComponentInParent<RigidBody>());
  }
  EXPECT_EQ(world_.physics().jointCount(), static_cast<int>(bodies_.size()) - 1);
}

TEST_F(PlayerCharacterTemplateTest, TheRagdollFallsLinkedAndTheAnimationStandsItUpAgain) {
  Frames(30);
  const float standing = Hips();
  ASSERT_GT(standing, 0.7f);
  const std::vector<float> rest = Links();
  Ragdoll(true);
  bodies_.front()->AddForce(Vec3(3, 0, 0), engine::ForceMode::VelocityChange);
  float worstStretch = 0;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const std::vector<float> now = Links();
    for (size_t k = 0; k < rest.size(); ++k) worstStretch = std::max(worstStretch, std::fabs(now[k] - rest[k]));
  }
  EXPECT_LT(Hips(), 0.35f) << "lying on the ground";
  EXPECT_LT(worstStretch, 0.05f) << "the limbs hold together";
  for (RigidBody* b : bodies_) EXPECT_GT(b->node().position().y, -0.05f) << b->name() << " is above the ground";

  Ragdoll(false);
  Frames(5);
  EXPECT_NEAR(Hips(), standing, 0.1f);
  for (RigidBody* b : bodies_) EXPECT_LT((b->position() - b->node().position()).magnitude(), 0.02f) << b->name();
}

}  // namespace
