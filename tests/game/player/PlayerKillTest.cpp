// The player's strike on the committed Titan, in the committed level: the real
// player's sword touches the real Titan's weak spot, and the kill runs through the
// Titan's own cutscene to its death and the level's victory, with the camera on the
// Titan's kill pole meanwhile and the player back in control after.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/animation/CutsceneDirector.h"
#include "engine/assets/GltfImporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/PreferencesModule.h"
#include "game/core/Game.h"
#include "game/core/User.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementController.h"
#include "game/presentation/CameraController.h"
#include "game/titans/Titan.h"
#include "tests/support/PlayWorld.h"

namespace {

using engine::Quat;
using engine::Vec3;
using State = PlayerController::State;

constexpr float kDt = 1.0f / 50.0f;
// The distance between the sword's centre and the weak spot's that a strike is held at.
constexpr float kSwordReach = 1.7f;
constexpr const char* kNeck = "Armature/Root/Hips/Spine/Chest/Neck";

class PlayerKillTest : public ::testing::Test {
 protected:
  PlayerKillTest() {
    User::Forget();
    std::filesystem::copy(std::filesystem::path(TITANS_SOURCE_DIR) / "content", world.root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    engine::AddModelImporters(world.library());
    world.library().LoadLayers(world.engine().layers());
    world.engine().AddModule(std::make_unique<engine::PreferencesModule>(prefs));
    engine::NavigationWorld::AddTo(world.engine());
    world.engine().Boot("LevelScene");
    Step(10);
    player = world.engine().FindFirstObjectOfType<PlayerController>();
  }
  ~PlayerKillTest() override { User::Forget(); }

  void Step(int frames = 1) { world.Step(frames, kDt); }
  void RunFor(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  // A Titan facing +z, `ahead` of the player; it stays where it is put.
  Titan& PlaceTitan(float yaw) {
    const Vec3 at = player->node().position().horizontal() + Vec3(0, 0, 30);
    Titan& t = *world.engine().Instantiate("Titan", at, Quat::Euler(0, yaw, 0)).GetComponent<Titan>();
    Step(2);
    t.behaviourActive(false);
    return t;
  }

  struct Strike {
    float reach;     // from the sword's centre to the weak spot's
    float touching;  // the reach at which their spheres meet: the two radii
    float ahead;  // how far the player stands ahead of the Titan's middle, along its facing
  };
  // Holds the player's sword on the Titan's weak spot for a few frames, coming
  // from `fromDegrees` off the Titan's facing (180: straight from behind).
  Strike StrikeWeakSpot(Titan& t, float fromDegrees) {
    // The weak spot's shape sits off its node, up at the back of the neck.
    const engine::Collider& weakSpot =
        *t.node().Find(std::string(kNeck) + "/Hurtbox")->sceneObject().GetComponent<engine::Collider>();
    const engine::Node& sword = *player->node().Find("StrikeHitbox");
    const Vec3 side = Quat::Euler(0, fromDegrees, 0) * t.node().forward();
    // The capsule would be pushed off the Titan's neck: only the sword is under test.
    engine::CharacterController& capsule = *player->GetComponent<engine::CharacterController>();
    capsule.enabled(false);
    Strike strike{};
    for (int i = 0; i < 3 && player->CurrentState() != State::Attack; ++i) {
      const Vec3 touch = weakSpot.bounds().center + side * kSwordReach;
      player->node().position(touch + (player->node().position() - sword.position()));
      Step();
      const float radii = weakSpot.bounds().extents.x +
                          sword.sceneObject().GetComponent<engine::Collider>()->bounds().extents.x;
      strike = {Vec3::Distance(sword.position(), weakSpot.bounds().center), radii,
                Vec3::Dot(player->node().position() - t.node().position(), t.node().forward())};
    }
    capsule.enabled(true);
    return strike;
  }

  engine::Preferences prefs;  // in memory
  testing_support::PlayWorld play;
  testing_support::TestWorld& world = play.world;
  PlayerController* player = nullptr;
};

TEST_F(PlayerKillTest, AStrikeFromBehindKillsTheTitanThroughItsCutsceneAndHandsThePlayerBack) {
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(Game::Instance().state(), Game::GameState::Play);
  Titan& t = PlaceTitan(0);
  ASSERT_EQ(t.node().Find(std::string(kNeck) + "/Hurtbox")->sceneObject().name(), "Hurtbox");
  const int killedBefore = Game::Instance().titansKilled();

  const Strike strike = StrikeWeakSpot(t, 180);
  ASSERT_LT(strike.reach, strike.touching);
  ASSERT_EQ(player->CurrentState(), State::Attack) << "the strike from behind starts the kill";
  EXPECT_FALSE(player->movementController()->InControl());
  EXPECT_EQ(t.stateName(), "GettingHit");

  RunFor(0.25f);
  CameraController& camera = *player->cameraController();
  EXPECT_EQ(camera.poleTarget(), &t.killCamPole()) << "the camera watches the kill from the Titan's pole";
  EXPECT_LT(Vec3::Distance(player->node().position(), t.PlayerReference().position()), 0.5f)
      << "the player sits on the Titan's neck";
  EXPECT_TRUE(t.director()->isPlaying());

  RunFor(3.0f);
  EXPECT_TRUE(t.IsDead()) << "the cutscene's signal kills it";
  EXPECT_EQ(t.stateName(), "Die");
  EXPECT_EQ(Game::Instance().titansKilled(), killedBefore + 1);
  EXPECT_EQ(player->CurrentState(), State::Moving) << "back in control";
  EXPECT_TRUE(player->movementController()->InControl());
  EXPECT_EQ(camera.poleTarget(), nullptr) << "the camera lets go of the Titan";
}

TEST_F(PlayerKillTest, AStrikeFromAheadOfTheTitansMiddleDoesNothing) {
  ASSERT_NE(player, nullptr);
  Titan& t = PlaceTitan(0);
  // As far to the front as a sword reaches the back of the neck: beside it, a
  // little ahead of the Titan's middle.
  const Strike strike = StrikeWeakSpot(t, 65);
  ASSERT_LT(strike.reach, strike.touching);
  ASSERT_GT(strike.ahead, 0.0f);
  EXPECT_NE(player->CurrentState(), State::Attack);
  EXPECT_TRUE(player->movementController()->InControl());
  EXPECT_NE(t.stateName(), "GettingHit");
  RunFor(2.0f);
  EXPECT_FALSE(t.IsDead());
  EXPECT_EQ(player->cameraController()->poleTarget(), nullptr);
}

}  // namespace
