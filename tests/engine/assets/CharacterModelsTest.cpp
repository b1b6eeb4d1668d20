// The committed characters as the game uses them: the player's template and the
// Titan's model with their state machines, the way they stand in our frame, and a
// walk whose planted foot keeps still at the speed it is made for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/assets/GltfImporter.h"
#include "engine/audio/AudioComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Animator;
using engine::Vec3;

constexpr float kFrame = 1.0f / 30.0f;

class CharacterModels : public ::testing::Test {
 protected:
  CharacterModels() {
    engine::RegisterRenderComponents(world.registry());
    engine::RegisterAnimationComponents(world.registry());
    engine::RegisterPhysicsComponents(world.registry());
    engine::RegisterAudioComponents(world.registry());  // the Titan's machine plays its sounds
    engine::AddModelImporters(world.library());
    const fs::path content = fs::path(TITANS_SOURCE_DIR) / "content";
    for (const char* part : {"meshes", "assets/animation", "templates", "sounds"}) {
      fs::copy(content / part, world.root() / part, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    world.Scene("Level", R"({"objects": [
      {"name": "Player", "children": [{"template": "PlayerCharacter"}]},
      {"name": "Titan", "position": [0, 0, 40], "model": "titan",
       "components": [{"type": "Animator", "controller": "animation/TitanController"}],
       "children": [{"name": "Sounds", "children": [
         {"name": "Step", "components": [{"type": "AudioSource"}]}, {"name": "Roar", "components": [{"type": "AudioSource"}]},
         {"name": "Blow", "components": [{"type": "AudioSource"}]}]}]}]})");
    world.engine().Boot("Level");
  }

  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = world.engine().FindObject(path.substr(0, path.find('/')));
    EXPECT_NE(o, nullptr) << path;
    if (path.find('/') == std::string::npos) return *o;
    engine::Node* n = o->node().Find(path.substr(path.find('/') + 1));
    EXPECT_NE(n, nullptr) << path;
    return n->sceneObject();
  }
  Vec3 At(const std::string& path) { return Object(path).node().position(); }
  Animator& AnimatorOf(const std::string& path) {
    auto* a = Object(path).GetComponent<Animator>();
    EXPECT_NE(a, nullptr) << path;
    return *a;
  }

  testing_support::TestWorld world;
};

std::string StateOf(const Animator& a) { return std::string(a.GetCurrentAnimatorStateInfo().name); }

// One trigger as the game fires it, from a machine set up as the game leaves it.
struct TriggerCase {
  const char* trigger;
  const char* from;
  const char* state;
  bool running = false;
};

void ExpectEachTriggerMovesToItsState(testing_support::TestWorld& world, Animator& a,
                                      const std::vector<TriggerCase>& cases) {
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.trigger);
    for (const TriggerCase& other : cases) a.ResetTrigger(other.trigger);
    if (a.HasParameter("Running")) a.SetBool("Running", c.running);
    a.Play(c.from);
    world.Step(1, kFrame);
    ASSERT_EQ(StateOf(a), c.from);
    a.SetTrigger(c.trigger);
    world.Step(1, kFrame);
    EXPECT_EQ(StateOf(a), c.state);
    EXPECT_FALSE(a.GetBool(c.trigger)) << "the trigger is used up by the transition it fires";
    // Once: the state then plays on rather than starting over.
    const float entered = a.GetCurrentAnimatorStateInfo().normalizedTime;
    world.Step(3, kFrame);
    EXPECT_EQ(StateOf(a), c.state);
    EXPECT_GT(a.GetCurrentAnimatorStateInfo().normalizedTime, entered);
  }
}

TEST_F(CharacterModels, EachPlayerTriggerMovesThePlayersMachineToItsState) {
  Animator& a = AnimatorOf("Player/Render");
  ExpectEachTriggerMovesToItsState(world, a, {
      {"Run", "Air", "Run", true},
      {"Air", "Run", "Air", true},
      {"Hook", "Air", "Hook"},
      {"Landing", "Hook", "Landing"},
      {"GetHit", "Run", "GetHit", true},
      {"Attack", "Idle", "Attack"},
      {"Die", "Hook", "Die"},
  });
}

TEST_F(CharacterModels, ThePlayersMachineFollowsRunningAndTheFallAndPlaysALandingOut) {
  // Each change waits out the blend of the one before, as play does.
  constexpr float kSettle = 0.4f;
  Animator& a = AnimatorOf("Player/Render");
  EXPECT_EQ(StateOf(a), "Idle");
  a.SetBool("Running", true);
  world.RunFor(kSettle, kFrame);
  EXPECT_EQ(StateOf(a), "Run");
  a.SetBool("Running", false);
  world.RunFor(kSettle, kFrame);
  EXPECT_EQ(StateOf(a), "Idle");

  a.SetTrigger("Air");
  world.RunFor(kSettle, kFrame);
  EXPECT_EQ(StateOf(a), "Air");
  a.SetFloat("AirDirection", 1);
  world.RunFor(kSettle, kFrame);
  EXPECT_EQ(StateOf(a), "Fall");
  a.SetFloat("AirDirection", 0);
  world.RunFor(kSettle, kFrame);
  EXPECT_EQ(StateOf(a), "Air");

  // A landing with the stick held runs on; without it, it settles into idle.
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running);
    a.Play("Fall");
    a.SetBool("Running", running);
    a.SetTrigger("Landing");
    world.Step(1, kFrame);
    EXPECT_EQ(StateOf(a), "Landing");
    world.RunFor(0.5f + kSettle, kFrame);
    EXPECT_EQ(StateOf(a), running ? "Run" : "Idle");
  }
}

TEST_F(CharacterModels, EachTitanTriggerMovesTheTitansMachineToItsState) {
  Animator& a = AnimatorOf("Titan");
  ExpectEachTriggerMovesToItsState(world, a, {
      {"Walk", "Idle", "Walk"},
      {"RotateRight", "Walk", "RotateRight"},
      {"RotateLeft", "RotateRight", "RotateLeft"},
      {"Walk", "RotateLeft", "Walk"},
      {"Attack", "Walk", "Attack"},
      {"AttackPlayer", "Idle", "AttackPlayer"},
      {"Idle", "AttackPlayer", "Idle"},
  });
}

TEST_F(CharacterModels, AnAttackStrikesAgainInTheNextAttackOfTheSameKind) {
  // A Titan never fires the same trigger twice in a row, so a second attack
  // right after the first finds the attack state still current: the state must
  // play its strike again rather than hold its last pose.
  Animator& a = AnimatorOf("Titan");
  const std::string hand = "Titan/Armature/Root/Hips/Spine/Chest/UpperArmR/LowerArmR/HandR";
  for (const auto& [attack, strike] : {std::pair{"Attack", 0.3f}, std::pair{"AttackPlayer", 1.4f}}) {
    SCOPED_TRACE(attack);
    a.Play(attack);
    world.RunFor(strike, kFrame);
    const Vec3 first = At(hand);
    world.RunFor(a.GetCurrentAnimatorStateInfo().length, kFrame);
    EXPECT_EQ(StateOf(a), attack);
    EXPECT_LT((At(hand) - first).magnitude(), 0.05f);
  }
}

TEST_F(CharacterModels, EveryLoopingStateEndsInThePoseItStartsFrom) {
  // A loop whose last pose is not its first jumps each time it wraps.
  for (const char* path : {"Player/Render", "Titan"}) {
    for (const auto& state : AnimatorOf(path).controller()->layers[0].states) {
      if (!state.loop || !state.clip) continue;
      SCOPED_TRACE(state.name);
      for (const auto& curve : state.clip->curves) {
        float first[4] = {}, last[4] = {};
        engine::AnimationClip::Sample(curve, 0, first);
        engine::AnimationClip::Sample(curve, state.clip->length, last);
        // q and -q are one rotation.
        float same = 0, opposite = 0;
        for (int i = 0; i < curve.floatCount; ++i) {
          same = std::max(same, std::abs(first[i] - last[i]));
          opposite = std::max(opposite, std::abs(first[i] + last[i]));
        }
        EXPECT_LT(curve.rotation ? std::min(same, opposite) : same, 1e-3f) << curve.property;
      }
    }
  }
}

TEST_F(CharacterModels, ThePlayersSecondMaterialSlotDressesTheFeetAlone) {
  // The gravity power-up swaps the body's second slot for its boots material,
  // so that slot must cover the boots and nothing else.
  auto* body = Object("Player/Render/Armature/Body").GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(body, nullptr);
  const engine::Mesh& mesh = *body->sharedMesh();
  ASSERT_GE(mesh.submeshes.size(), 2u);
  ASSERT_FALSE(mesh.submeshes[1].empty());
  float highest = 0;
  for (std::uint32_t i : mesh.submeshes[1]) highest = std::max(highest, mesh.vertices[i].y);
  EXPECT_LT(highest, 0.35f) << "below the knees";
}

TEST_F(CharacterModels, BothCharactersFaceForwardWithTheirRightHandOnTheRight) {
  // Model space: x right, y up, z forward. The player stands at the origin and
  // the Titan 40 units ahead of it, both facing +z.
  EXPECT_GT(At("Player/Render/Armature/Root/Hips/Spine/Chest/UpperArmR").x, 0.1f);
  EXPECT_LT(At("Player/Render/Armature/Root/Hips/Spine/Chest/UpperArmL").x, -0.1f);
  const Vec3 chest = At("Player/Render/Armature/Root/Hips/Spine/Chest");
  EXPECT_LT(At("Player/Render/Armature/Root/Hips/Spine/Chest/SwordBack").z, chest.z) << "the sword is on the back";
  EXPECT_GT(At("Player/Render/Armature/Root/Hips/UpperLegL/LowerLegL/FootL").y, 0.0f);
  const float head = At("Player/Render/Armature/Root/Hips/Spine/Chest/Neck/Head").y;
  EXPECT_GT(head, 1.3f);
  EXPECT_LT(head, 1.8f);

  const std::string neck = "Titan/Armature/Root/Hips/Spine/Chest/Neck";
  EXPECT_GT(At("Titan/Armature/Root/Hips/Spine/Chest/UpperArmR").x, 1.0f);
  const Vec3 weakSpot = At(neck + "/Hurtbox");
  EXPECT_LT(weakSpot.z, At(neck).z) << "the weak spot is on the back of the neck";
  EXPECT_LT(At(neck + "/LookAtDeath").z, weakSpot.z) << "the hook aims just behind the weak spot";
  EXPECT_LT(At(neck + "/PlayerReference").z, At(neck).z);
  // Ten times the player's height.
  EXPECT_NEAR(At(neck + "/Head").y, 10 * head, 2.0f);
}

TEST_F(CharacterModels, TheTitansWalkPlantsEachFootAtTheSpeedItIsMadeFor) {
  // The Titan's agent walks at 5 units per second: moved at that speed while the
  // walk plays, each foot must stand still on the ground for a good part of the
  // cycle. A walk made for another speed, or mirrored the wrong way, slides.
  constexpr float kSpeed = 5.0f;
  Animator& a = AnimatorOf("Titan");
  a.Play("Walk");
  world.Step(1, kFrame);
  engine::Node& titan = Object("Titan").node();
  const float cycle = a.GetCurrentAnimatorStateInfo().length;
  const int frames = static_cast<int>(std::lround(cycle / kFrame));
  for (const char* foot : {"UpperLegL/LowerLegL/FootL", "UpperLegR/LowerLegR/FootR"}) {
    SCOPED_TRACE(foot);
    const std::string path = std::string("Titan/Armature/Root/Hips/") + foot;
    Vec3 last = At(path);
    int still = 0, longest = 0;
    for (int f = 0; f < frames; ++f) {
      titan.position(titan.position() + Vec3::forward() * (kSpeed * kFrame));
      world.Step(1, kFrame);
      const Vec3 now = At(path);
      // A sliding foot would move at least a unit per second: 3 cm a frame.
      still = (now - last).magnitude() < 0.01f ? still + 1 : 0;
      longest = std::max(longest, still);
      last = now;
    }
    EXPECT_GE(longest, frames * 3 / 10);
  }
}

}  // namespace
