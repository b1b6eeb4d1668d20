// The Titan as content builds it from the committed template and model: what the
// rest of the game reaches by name, and its ragdoll on the real bones, which falls
// and lies on the ground when switched on and gives the bones back to the
// animation when switched off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/CutsceneDirector.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/GameContentWorld.h"

namespace {

using engine::Quat;
using engine::RigidBody;
using engine::Vec3;

// The real content folder, with the game's components and both engine worlds.
class TitanTemplateTest : public ::testing::Test {
 protected:
  TitanTemplateTest() {
    titan_ = &engine_.Instantiate("Titan", Vec3(10, 0, -5), Quat::Euler(Vec3(0, 30, 0)));
    for (RigidBody* b : Bodies()) bones_.push_back(&b->node());
    firstPose_ = BonePoses();  // the first pose of the Animator's first state
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame(1.0f / 60.0f);
  }
  engine::Node& At(const std::string& path) {
    engine::Node* n = titan_->node().Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  std::vector<RigidBody*> Bodies() {
    std::vector<RigidBody*> bodies;
    titan_->GetComponentsInChildren<RigidBody>(bodies);
    return bodies;
  }
  std::vector<engine::Collider*> SolidColliders() {
    std::vector<engine::Collider*> all, solid;
    titan_->GetComponentsInChildren<engine::Collider>(all);
    for (engine::Collider* c : all) {
      if (!c->isTrigger() && !c->GetComponentInParent<RigidBody>()) solid.push_back(c);
    }
    return solid;
  }

  // The Titan's ragdoll switch, as the game makes it: the push goes to the neck.
  void ToggleRagdoll(bool ragdoll, const Vec3& force) {
    for (RigidBody* b : Bodies()) b->isKinematic(!ragdoll);
    for (engine::Collider* c : SolidColliders()) c->enabled(!ragdoll);
    if (ragdoll) {
      At("Armature/Root/Hips/Spine/Chest/Neck")
          .sceneObject()
          .GetComponent<RigidBody>()
          ->AddForce(force, engine::ForceMode::VelocityChange);
    }
    titan_->GetComponent<engine::Animator>()->enabled(!ragdoll);
  }
  // The push of a dying Titan: forward and down, 200 units per second.
  Vec3 DeathPush() { return (titan_->node().forward() + Vec3::down()).normalized() * 200.0f; }

  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  std::vector<Pose> BonePoses() {
    std::vector<Pose> poses;
    for (engine::Node* n : bones_) poses.push_back({n->position(), n->rotation()});
    return poses;
  }
  // The largest change between two poses of the bones, in position and in degrees.
  static std::pair<float, float> Difference(const std::vector<Pose>& a, const std::vector<Pose>& b) {
    float distance = 0, angle = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      distance = std::max(distance, (a[i].position - b[i].position).magnitude());
      angle = std::max(angle, Quat::Angle(a[i].rotation, b[i].rotation));
    }
    return {distance, angle};
  }
  // How far each jointed bone has come from its parent bone's origin.
  std::vector<float> LinkLengths() {
    std::vector<float> lengths;
    for (RigidBody* b : Bodies()) {
      const engine::Joint* j = b->GetComponent<engine::Joint>();
      if (j) lengths.push_back((b->node().position() - j->connectedBody()->node().position()).magnitude());
    }
    return lengths;
  }

  testing_support::GameContentWorld world_{200};
  engine::Engine& engine_ = world_.engine();
  engine::ContentLibrary* library_ = &world_.library();
  engine::PhysicsWorld* physics_ = &world_.physics();
  engine::SceneObject* titan_ = nullptr;
  std::vector<engine::Node*> bones_;
  std::vector<Pose> firstPose_;
};

TEST_F(TitanTemplateTest, TheTemplateValidatesWithEveryOtherContentFile) {
  EXPECT_NO_THROW(library_->ValidateAll(engine_));
}

TEST_F(TitanTemplateTest, BuildsWhatTheGameReachesByName) {
  Frames(1);
  const engine::SceneObject& hurtbox = At("Armature/Root/Hips/Spine/Chest/Neck/Hurtbox").sceneObject();
  EXPECT_EQ(hurtbox.tag(), "Hookable");
  EXPECT_EQ(hurtbox.layer(), engine::Layers::NameToLayer("Hurtbox"));
  const auto* weakSpot = hurtbox.GetComponent<engine::Collider>();
  ASSERT_NE(weakSpot, nullptr);
  EXPECT_TRUE(weakSpot->isTrigger());
  // The weak spot's collider covers the glowing patch at the back of the neck.
  const Vec3 neck = At("Armature/Root/Hips/Spine/Chest/Neck").position();
  const Vec3 spot = weakSpot->bounds().center;
  EXPECT_NEAR(spot.y, neck.y + 0.6f, 0.5f);
  EXPECT_LT(Vec3::Dot(spot - neck, titan_->node().forward()), -1.0f);

  ASSERT_FALSE(SolidColliders().empty());
  for (engine::Collider* c : SolidColliders())
    EXPECT_EQ(c->sceneObject().layer(), engine::Layers::NameToLayer("Titan"));
  const std::vector<RigidBody*> bodies = Bodies();
  EXPECT_GE(bodies.size(), 10u);
  EXPECT_LE(bodies.size(), 15u);
  // Every body but the root's hangs on its parent bone's body, and each is animated.
  for (RigidBody* b : bodies) {
    SCOPED_TRACE(b->name());
    EXPECT_TRUE(b->isKinematic());
    const engine::Joint* j = b->GetComponent<engine::Joint>();
    if (!j) continue;
    EXPECT_TRUE(j->connected());
    EXPECT_EQ(j->connectedBody().get(), b->node().parent()->sceneObject().GetComponentInParent<RigidBody>());
  }
  EXPECT_EQ(physics_->jointCount(), static_cast<int>(bodies.size()) - 1);

  // The kill cutscene has the track the player is bound into.
  const auto* director = titan_->GetComponent<engine::CutsceneDirector>();
  ASSERT_NE(director, nullptr);
  EXPECT_GE(director->timeline()->FindTrack("PlayerTrack"), 0);
  EXPECT_FLOAT_EQ(titan_->GetComponent<engine::NavMeshAgent>()->speed(), 5.0f);  // the walk clip's speed
}

TEST_F(TitanTemplateTest, ItsSoundsPlayAtTheirMomentsOfTheAnimation) {
  auto playing = [&](const char* sound) {
    return At(std::string("Sounds/") + sound).sceneObject().GetComponent<engine::AudioSource>()->isPlaying();
  };
  auto* animator = titan_->GetComponent<engine::Animator>();
  Frames(30);
  EXPECT_FALSE(playing("Step"));  // standing still
  animator->SetTrigger("Walk");
  Frames(6);
  EXPECT_TRUE(playing("Step"));
  EXPECT_FALSE(playing("Blow"));
  animator->SetTrigger("Attack");
  // The blow sounds when the fist lands, 0.3 s into the attack, not before.
  const auto inAttack = [&] { return animator->GetCurrentAnimatorStateInfo().normalizedTime * 1.5f; };
  for (int i = 0; i < 120 && inAttack() < 0.25f; ++i) Frames(1);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Attack"));
  EXPECT_FALSE(playing("Blow"));
  for (int i = 0; i < 120 && inAttack() < 0.35f; ++i) Frames(1);
  EXPECT_TRUE(playing("Blow"));
  EXPECT_FALSE(playing("Roar"));
}

TEST_F(TitanTemplateTest, RagdollFallsAndLiesOnTheGroundThenTheAnimationTakesTheBonesBack) {
  Frames(30);
  // Animated: each bone's body is where the animation holds the bone.
  for (RigidBody* b : Bodies()) EXPECT_LT((b->position() - b->node().position()).magnitude(), 0.05f) << b->name();
  const std::vector<float> rest = LinkLengths();
  const float neckHeight = At("Armature/Root/Hips/Spine/Chest/Neck").position().y;

  ToggleRagdoll(true, DeathPush());
  float worstStretch = 0;
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    const std::vector<float> now = LinkLengths();
    for (size_t k = 0; k < rest.size(); ++k) worstStretch = std::max(worstStretch, std::fabs(now[k] - rest[k]));
  }
  // Down: the neck near the ground and fallen forward, every bone above the ground,
  // the limbs still together, and at rest.
  const Vec3 neck = At("Armature/Root/Hips/Spine/Chest/Neck").position();
  EXPECT_LT(neck.y, neckHeight * 0.3f);
  EXPECT_GT(Vec3::Dot(neck - titan_->node().position(), titan_->node().forward()), 5.0f);
  for (engine::Node* n : bones_) EXPECT_GT(n->position().y, -0.2f) << n->sceneObject().name();
  EXPECT_LT(worstStretch, 1.0f);
  for (RigidBody* b : Bodies()) EXPECT_LT(b->velocity().magnitude(), 0.5f) << b->name();

  ToggleRagdoll(false, Vec3{});
  // At once in the first pose of the state the Animator starts over in, and the
  // bodies with the bones from the next step.
  const auto [distance, angle] = Difference(BonePoses(), firstPose_);
  EXPECT_LT(distance, 1e-3f);
  EXPECT_LT(angle, 0.1f);
  Frames(2);  // a physics step at least
  for (RigidBody* b : Bodies()) {
    EXPECT_TRUE(b->isKinematic());
    EXPECT_LT((b->position() - b->node().position()).magnitude(), 0.05f) << b->name();
  }
}

TEST_F(TitanTemplateTest, TheKillCutscenePlaysTheTitansReactionAndTheBoundPlayersStrike) {
  engine::SceneObject& player = engine_.Instantiate("PlayerCharacter", Vec3(10, 13, -7));
  Frames(2);
  auto* director = titan_->GetComponent<engine::CutsceneDirector>();
  ASSERT_TRUE(director->SetBinding("PlayerTrack", &player));
  director->Play();
  Frames(30);
  EXPECT_TRUE(titan_->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo().IsName("KillReaction"));
  EXPECT_TRUE(player.GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo().IsName("KillStrike"));
  Frames(62);  // past its 1.5 s
  EXPECT_FALSE(director->isPlaying());
}

TEST_F(TitanTemplateTest, TheKillCutsceneSoundsTheStrikeWhenTheBladeGoesIn) {
  const engine::AudioMixer& mixer = engine::AudioModule::Of(engine_)->mixer();
  Frames(2);
  titan_->GetComponent<engine::CutsceneDirector>()->Play();
  Frames(24);  // 0.4 s: the blade still raised
  EXPECT_EQ(mixer.Playing("strike"), 0);
  Frames(6);  // 0.5 s: in
  EXPECT_EQ(mixer.Playing("strike"), 1);
}

TEST_F(TitanTemplateTest, ARagdollSwitchedOnDuringTheKillCutsceneIsNotPosedByIt) {
  Frames(2);
  auto* director = titan_->GetComponent<engine::CutsceneDirector>();
  director->Play();
  Frames(42);  // 0.7 s into the kill
  ASSERT_TRUE(director->isPlaying());
  const float neckHeight = At("Armature/Root/Hips/Spine/Chest/Neck").position().y;
  ToggleRagdoll(true, DeathPush());
  // The rest of the cutscene plays on a disabled Animator: the body falls meanwhile.
  Frames(50);
  ASSERT_FALSE(director->isPlaying());
  EXPECT_LT(At("Armature/Root/Hips/Spine/Chest/Neck").position().y, neckHeight - 5.0f);
  Frames(300);
  EXPECT_LT(At("Armature/Root/Hips/Spine/Chest/Neck").position().y, neckHeight * 0.3f);
}

}  // namespace
