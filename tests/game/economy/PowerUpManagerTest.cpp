// The power-ups on the level's own manager (taken from the level scene as it is
// committed) over the player's own model: each switches on its tuning and its
// accessory, reads back from the accessory, lasts through a knock-out and a
// revive, and is gone with the next load of the level.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/economy/PowerUpManager.h"
#include "game/player/Hitbox.h"
#include "game/player/PlayerMovementController.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using State = PlayerController::State;

// Path from the player's node down to the hips. Accessory and steam paths are appended straight to
// it, so it has to end with the slash.
constexpr const char* kBones = "Render/Armature/Root/Hips/";
// The order here fixes the digits of Shown(): left boot, right boot, scarf, gear pack. It is not
// the order of kKeys, so hook power, the second key, shows as the fourth digit: "0001".
const std::vector<std::string> kAccessories = {
    "UpperLegL/LowerLegL/FootL/BootPointL/AccessoryBootL", "UpperLegR/LowerLegR/FootR/BootPointR/AccessoryBootR",
    "Spine/Chest/Neck/ScarfPoint/AccessoryScarf", "Spine/Chest/GearPackPoint/AccessoryGearPack"};
// The order here fixes the digits of Statuses(): "010" means that hook power alone is on.
const std::vector<std::string_view> kKeys = {PowerUpManager::keyPUGravity, PowerUpManager::keyPUHookPower,
                                             PowerUpManager::keyPUInvulnerability};

// The level scene's power-up manager object, as committed.
std::string LevelPowerUps() {
  // SourceFile gives empty text for a file it cannot open, and parse throws on that, so a missing
  // level stops the test here.
  const auto level = nlohmann::json::parse(economy_test::SourceFile("content/scenes/LevelScene.json"));
  for (const auto& object : level["objects"]) {
    // value() falls back to its default for an object without a name, where a plain lookup would
    // not do on a const object.
    if (object.value("name", "") == "PowerUps") return object.dump();
  }
  // ADD_FAILURE marks the test failed but does not leave the function, so a bare object is still
  // returned to keep the scene's JSON valid.
  ADD_FAILURE() << "the level scene has no PowerUps object";
  return R"({"name": "PowerUps"})";
}

// Each test boots the level's manager beside the fixture's player, flips switches on it and
// compares compact strings of statuses, accessories and hook tuning. Another BootLevel() loads a
// new scene and points player at the new controller, so nodes, components and managers fetched
// before it should be fetched again.
class PowerUpManagerTest : public economy_test::EconomyFixture, public ::testing::Test {
 protected:
  PowerUpManager& BootLevel() {
    // Boot pastes this text directly before the floor in the scene's object array, hence the
    // comma.
    Boot(LevelPowerUps() + ",");
    return PowerUpManager::Instance();
  }
  // Reads through player at each call, so after another boot it gives the new player's movement.
  PlayerMovementController& Mover() { return *player->movementController(); }
  // Which accessories are shown, in kAccessories' order: "1010".
  std::string Shown() {
    std::string shown;
    for (const std::string& path : kAccessories) {
      const engine::Node* node = player->node().Find(kBones + path);
      // A path that is not found gives '?', so a renamed bone fails the comparison instead of
      // dereferencing null. activeSelf reads the accessory's own switch, not that of its parents.
      shown += !node ? '?' : node->sceneObject().activeSelf() ? '1' : '0';
    }
    return shown;
  }
  std::string Statuses(const PowerUpManager& manager) {
    std::string on;
    for (std::string_view key : kKeys) on += manager.PowerUpStatus(key) ? '1' : '0';
    return on;
  }
  engine::SkinnedMeshRenderer& Body() {
    return *player->node().Find("Render/Armature/Body")->sceneObject().GetComponent<engine::SkinnedMeshRenderer>();
  }
  // The hook tuning as one line: multiplier, max and min speed, min and max distance.
  std::string HookTuning() {
    PlayerMovementController& m = Mover();
    return Tuning(m.hookSpeedMultiplier(), m.MaxHookSpeed(), m.MinHookSpeed(), m.MinHookDistance(),
                  m.MaxHookDistance());
  }
  // Expected and actual values both pass through here, so they are compared as text with six
  // decimals, and one failure prints all five numbers.
  static std::string Tuning(float multiplier, float maxSpeed, float minSpeed, float minDistance, float maxDistance) {
    return std::to_string(multiplier) + " " + std::to_string(maxSpeed) + " " + std::to_string(minSpeed) + " " +
           std::to_string(minDistance) + " " + std::to_string(maxDistance);
  }
  // The fixture's hook curve: 0 to 1 with flat ends.
  static float Smooth(float t) { return t * t * (3 - 2 * t); }
  // The player's tuning as the fixture's level sets it.
  const std::string kLevelHookTuning = Tuning(1, 40, 22, 5, 60);
  // The distance 50 lies 45 into the 55 between 5 and 60, so t is about 0.818 and Smooth gives
  // about 0.913. Times the speed range of 18, plus 22, that is a cap of about 38.43.
  const float kLevelCapAt50 = 22 + Smooth(45.0f / 55.0f) * 18;
};

TEST_F(PowerUpManagerTest, TheLevelLoadsWithEveryPowerUpOffAndUnknownKeysAreIgnored) {
  PowerUpManager& manager = BootLevel();
  EXPECT_EQ(Statuses(manager), "000");
  EXPECT_EQ(Shown(), "0000");
  // Taken before the unknown keys are tried, so the last check can tell whether the slot still
  // holds the very same material.
  const auto leather = Body().GetSharedMaterial(PowerUpManager::kBootsSlot);

  for (const char* key : {"Speed", "gravity", ""}) {
    manager.SwitchPowerUp(key, true);
    EXPECT_FALSE(manager.PowerUpStatus(key)) << key;
  }
  EXPECT_EQ(Statuses(manager), "000");
  EXPECT_EQ(Shown(), "0000");
  EXPECT_EQ(Mover().gravityMultiplier(), 1.0f);
  EXPECT_EQ(HookTuning(), kLevelHookTuning);
  EXPECT_FALSE(player->invulnerable());
  EXPECT_EQ(Body().GetSharedMaterial(PowerUpManager::kBootsSlot), leather);
}

TEST_F(PowerUpManagerTest, EachPowerUpShowsItsAccessoryAndChangesTheTuningItNames) {
  struct Case {
    std::string_view key;
    const char* statuses;
    const char* shown;
    float gravity;
    std::string hook;
    float capAt50;  // the hook's speed cap 50 units from the hook point
    bool invulnerable;
  };
  // Each row also pins what its power-up must leave alone: only hook power moves the tuning and
  // the cap. With its minimum distance of 0 and maximum of 100, 50 is the curve's midpoint, where
  // Smooth gives 0.5.
  const Case cases[] = {
      // The level's cap: 22 + curve((50 - 5) / 55) x 18; with the power: 80 + curve(0.5) x 70.
      {PowerUpManager::keyPUGravity, "100", "1100", 0.4f, kLevelHookTuning, kLevelCapAt50, false},
      {PowerUpManager::keyPUHookPower, "010", "0001", 1, Tuning(2.5f, 150, 80, 0, 100), 115, false},
      {PowerUpManager::keyPUInvulnerability, "001", "0010", 1, kLevelHookTuning, kLevelCapAt50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new load for each row starts with everything off, so no row sees the power-up of the one
    // before.
    PowerUpManager& manager = BootLevel();
    manager.SwitchPowerUp(c.key, true);
    manager.SwitchPowerUp(c.key, true);  // twice sets the same
    EXPECT_EQ(Statuses(manager), c.statuses);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_FLOAT_EQ(Mover().gravityMultiplier(), c.gravity);
    EXPECT_EQ(HookTuning(), c.hook);
    EXPECT_NEAR(Mover().HookSpeedCap(50), c.capAt50, 0.01f);
    EXPECT_EQ(player->invulnerable(), c.invulnerable);
  }
}

TEST_F(PowerUpManagerTest, TheBootsDressTheBodysSecondSlotAndTakeItOffAgain) {
  PowerUpManager& manager = BootLevel();
  const auto skin = Body().GetSharedMaterial(0);
  const auto original = Body().GetSharedMaterial(PowerUpManager::kBootsSlot);
  // The colour comparison below dereferences this material, so the test has to stop here if the
  // slot is empty.
  ASSERT_NE(original, nullptr);
  manager.SwitchPowerUp(PowerUpManager::keyPUGravity, true);
  const auto boots = Body().GetSharedMaterial(PowerUpManager::kBootsSlot);
  ASSERT_NE(boots, nullptr);
  EXPECT_NE(boots->color(), original->color()) << "the boots' look differs from the leather's";
  EXPECT_EQ(Body().GetSharedMaterial(0), skin) << "the other slots keep theirs";
  manager.SwitchPowerUp(PowerUpManager::keyPUGravity, false);
  // Compares the material itself, not its colour: a copy that looks the same would fail.
  EXPECT_EQ(Body().GetSharedMaterial(PowerUpManager::kBootsSlot), original);
  EXPECT_EQ(Shown(), "0000");
  EXPECT_EQ(Mover().gravityMultiplier(), 1.0f);
}

TEST_F(PowerUpManagerTest, HookPowerOffRestoresTheTuningTheLevelStartedWith) {
  PowerUpManager& manager = BootLevel();
  manager.SwitchPowerUp(PowerUpManager::keyPUHookPower, true);
  // The round trip must end at multiplier 1, speeds 40 and 22, distances 5 and 60, as the
  // fixture's scene sets them.
  manager.SwitchPowerUp(PowerUpManager::keyPUHookPower, false);
  EXPECT_EQ(HookTuning(), kLevelHookTuning) << "the level's values, not the movement's defaults";
  EXPECT_FALSE(manager.PowerUpStatus(PowerUpManager::keyPUHookPower));
}

TEST_F(PowerUpManagerTest, TheGearsSteamRunsWhileTheHookPullsTheGearShownOrNot) {
  for (bool gear : {false, true}) {
    SCOPED_TRACE(gear ? "gear shown" : "gear hidden");
    PowerUpManager& manager = BootLevel();
    if (gear) manager.SwitchPowerUp(PowerUpManager::keyPUHookPower, true);
    const std::string pack = std::string(kBones) + "Spine/Chest/GearPackPoint/AccessoryGearPack/";
    std::vector<engine::ParticleSystem*> steam;
    for (const char* side : {"SteamL", "SteamR"}) {
      // In the first pass the gear is hidden, so the lookup has to reach nodes under an inactive
      // object.
      engine::Node* node = player->node().Find(pack + side);
      ASSERT_NE(node, nullptr) << side;
      steam.push_back(node->sceneObject().GetComponent<engine::ParticleSystem>());
      ASSERT_NE(steam.back(), nullptr) << side;
    }
    // Left then right as two digits, so "10" would show that only one side runs.
    auto playing = [&] { return std::to_string(steam[0]->isPlaying()) + std::to_string(steam[1]->isPlaying()); };
    EXPECT_EQ(playing(), "00");
    // The hook point is 10 up and 10 ahead of the player. A step follows here and after Dehook, as
    // the steam is only expected to have changed by then.
    Mover().ActionHook(player->position() + engine::Vec3(0, 10, 10), engine::Vec3(0, 0, -1), nullptr);
    Step();
    EXPECT_EQ(playing(), "11");
    Mover().Dehook();
    Step();
    EXPECT_EQ(playing(), "00");
  }
}

TEST_F(PowerUpManagerTest, InvulnerabilityIgnoresAHarmfulBlow) {
  PowerUpManager& manager = BootLevel();
  engine::SceneObject& fist = world.engine().CreateObject("Fist");
  fist.AddComponent<Hitbox>().IsActive(true);
  engine::Collision blow;
  blow.contactCount = 1;
  blow.contacts[0].normal = engine::Vec3(0, 0, 1);
  int damaged = 0;
  // The handler writes to a local of this test, so the event must not be raised after the test
  // body ends.
  player->onRecieveDamage.Subscribe([&](int) { ++damaged; });

  manager.SwitchPowerUp(PowerUpManager::keyPUInvulnerability, true);
  player->GetHit(blow, nullptr, fist.node(), 30);
  EXPECT_EQ(player->Health(), player->maxHealth());
  EXPECT_EQ(damaged, 0);

  manager.SwitchPowerUp(PowerUpManager::keyPUInvulnerability, false);
  // Shows that the blow can hurt at all; without this the ignored one would prove nothing. Exactly
  // 30 lost and one event also confirm that the first blow left no trace.
  player->GetHit(blow, nullptr, fist.node(), 30);
  EXPECT_EQ(player->Health(), player->maxHealth() - 30) << "the same blow hurts without it";
  EXPECT_EQ(damaged, 1);
}

TEST_F(PowerUpManagerTest, AKnockOutAndARevivalLeaveThePowerUpsOn) {
  PowerUpManager& manager = BootLevel();
  manager.SwitchPowerUp(PowerUpManager::keyPUGravity, true);
  manager.SwitchPowerUp(PowerUpManager::keyPUHookPower, true);
  engine::SceneObject& fist = world.engine().CreateObject("Fist");
  fist.AddComponent<Hitbox>().IsActive(true);
  engine::Collision blow;
  player->GetHit(blow, nullptr, fist.node(), 1000);
  // One second is 50 steps, time for the knock-out to reach the Dead state. The assert after it
  // keeps Revive from being tried on a living player.
  world.RunFor(1.0f, kDt);
  ASSERT_EQ(player->CurrentState(), State::Dead);
  // Bought while the revive panel shows.
  manager.SwitchPowerUp(PowerUpManager::keyPUInvulnerability, true);
  player->Revive();
  world.RunFor(1.0f, kDt);
  EXPECT_EQ(player->CurrentState(), State::Moving);
  // The first two digits were switched on before the knock-out and the third while dead, so this
  // covers both cases.
  EXPECT_EQ(Statuses(manager), "111");
  EXPECT_EQ(Shown(), "1111");
  EXPECT_FLOAT_EQ(Mover().gravityMultiplier(), 0.4f);
  EXPECT_EQ(HookTuning(), Tuning(2.5f, 150, 80, 0, 100));
  EXPECT_TRUE(player->invulnerable());
}

TEST_F(PowerUpManagerTest, ANewLoadOfTheLevelStartsWithEveryPowerUpOff) {
  PowerUpManager& first = BootLevel();
  // Everything is switched on first, so anything carried over into the next load would show below.
  for (std::string_view key : kKeys) first.SwitchPowerUp(key, true);
  ASSERT_EQ(Statuses(first), "111");

  PowerUpManager& again = BootLevel();
  // Only the addresses are compared; the first manager is not read after the second load.
  EXPECT_NE(&again, &first);
  EXPECT_EQ(Statuses(again), "000");
  EXPECT_EQ(Shown(), "0000");
  // Mover() and player already belong to the new load here, so these checks cover the new player
  // as well as the new manager.
  EXPECT_EQ(Mover().gravityMultiplier(), 1.0f);
  EXPECT_EQ(HookTuning(), kLevelHookTuning);
  EXPECT_FALSE(player->invulnerable());
}

}  // namespace
