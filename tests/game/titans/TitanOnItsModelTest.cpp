// The Titan component on the committed template and model: wired to its bones,
// fists and mesh at creation, killed by its own cutscene's signal, and dying as a
// ragdoll whose mesh darkens.

#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/CutsceneDirector.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/Hitbox.h"
#include "game/titans/Titan.h"
#include "game/titans/TitanStates.h"
#include "tests/support/GameContentWorld.h"

namespace {

using engine::Vec3;

// Builds one Titan from the committed content and runs it in frames of 1/50 s. The constructor
// creates it and lets two frames pass, so both tests start from a Titan that is already up and
// idling. One test reads the wiring and changes nothing. The other drives the kill in order,
// HitBegin and then GetHit with the player's Animator, and follows it through the cutscene's
// signal to the limp body and the darkened mesh.
class TitanOnItsModelTest : public ::testing::Test {
 protected:
  TitanOnItsModelTest() {
    titan_ = engine_.Instantiate("Titan", Vec3(0, 0, 0)).GetComponent<Titan>();
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame(1.0f / 50.0f);
  }

  testing_support::GameContentWorld world_{200};
  engine::Engine& engine_ = world_.engine();
  Titan* titan_ = nullptr;
};

TEST_F(TitanOnItsModelTest, CreationWiresTheBonesFistsAndMeshAndLeavesTheBodyAnimated) {
  ASSERT_NE(titan_, nullptr);
  EXPECT_EQ(titan_->stateName(), "Idle");
  EXPECT_FALSE(titan_->behaviourActive()) << "until the level starts";
  EXPECT_GE(titan_->bones().size(), 10u);
  for (const auto& bone : titan_->bones()) {
    EXPECT_TRUE(bone->isKinematic()) << bone->sceneObject().name();
    const Hitbox* touch = bone->GetComponent<Hitbox>();
    ASSERT_NE(touch, nullptr) << "every bone reports touches: " << bone->sceneObject().name();
    EXPECT_FALSE(touch->IsActive()) << "a bone only bounces the player off";
  }
  ASSERT_EQ(titan_->AttackHitboxes().size(), 2u);
  for (const auto& fist : titan_->AttackHitboxes()) {
    EXPECT_FALSE(fist->sceneObject().activeSelf()) << "off until a strike";
  }
  ASSERT_NE(titan_->meshTitan(), nullptr);
  EXPECT_GE(titan_->meshTitan()->materialCount(), 4) << "Skin, Cloth, Armor, WeakSpot";
  // Compares addresses, so the component must have found this very node and not merely one at the
  // same place.
  EXPECT_EQ(&titan_->LookAtDeath(), titan_->node().Find("Armature/Root/Hips/Spine/Chest/Neck/LookAtDeath"));
  EXPECT_FLOAT_EQ(titan_->bodySize(), Titan::localBodyRadius);
}

TEST_F(TitanOnItsModelTest, ItsKillCutsceneKillsItAndItFallsAsARagdollThatDarkens) {
  engine::SceneObject& player = engine_.Instantiate("PlayerCharacter", Vec3(0, 13, -2));
  Frames(2);
  titan_->HitBegin();
  titan_->GetHit(*player.GetComponent<engine::Animator>());
  ASSERT_TRUE(titan_->director()->isPlaying());
  // Taken while the Animator still holds the neck up. The fall is measured as a share of this
  // height, so the test does not depend on the model's size.
  const float neckHeight = titan_->node().Find("Armature/Root/Hips/Spine/Chest/Neck")->position().y;
  Frames(40);  // 0.8 s
  EXPECT_FALSE(titan_->IsDead());
  // Handed back, the player leaps off: its body no longer props the Titan up.
  player.node().position(Vec3(0, 0, -40));
  // The signal has to fall between the two checks: 40 frames make 0.8 s, and these 10 bring it to
  // 1.0 s.
  Frames(10);
  EXPECT_TRUE(titan_->IsDead()) << "the cutscene's signal";
  EXPECT_FALSE(titan_->animator()->enabled());
  for (const auto& bone : titan_->bones()) EXPECT_FALSE(bone->isKinematic());
  Frames(150);
  // Down within the moments the player watches it, not kneeling for seconds first.
  EXPECT_LT(titan_->node().Find("Armature/Root/Hips/Spine/Chest/Neck")->position().y, neckHeight * 0.4f);
  // Each slot must end on the first death colour. Only the sum of red, green and blue is compared,
  // so alpha plays no part.
  for (int slot = 0; slot < titan_->meshTitan()->materialCount(); ++slot) {
    const engine::Color c = titan_->meshTitan()->GetMaterial(slot)->GetColor(engine::Material::kColor);
    const engine::Color dead = titan_->colorDeathTitan()[0];
    EXPECT_NEAR(c.r + c.g + c.b, dead.r + dead.g + dead.b, 1e-4f) << "slot " << slot;
  }
}

}  // namespace
