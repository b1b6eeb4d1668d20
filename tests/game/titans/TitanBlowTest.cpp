// A Titan and the player touching on real physics: the Titan's blows reach the
// player's "Hurtbox" (the armed fist of an attack costs health and knocks the
// player back, a touch of the body only bounces it off), and the player's strike
// hitbox reaching the weak spot from behind begins the kill.

#include <gtest/gtest.h>

#include "game/player/Hitbox.h"
#include "game/player/PlayerMovementController.h"
#include "tests/game/titans/TitanFixture.h"

namespace {

using engine::Vec3;
using State = PlayerController::State;

class TitanBlowTest : public ::testing::Test, public titan_test::TitanFixture {};

TEST_F(TitanBlowTest, TheArmedFistOfAnAttackHurtsThePlayerAndTheBodyOnlyBouncesItOff) {
  Boot({{"Titan0", {0, 0, 0}, 0}}, titan_test::kCalmBehaviour, {0, 1.08f, 30});
  Titan& t = titan("Titan0");
  t.behaviourActive(false);
  player().run(false);  // stands where it is put
  Hitbox& fist = *t.AttackHitboxes().at(0);
  t.Attack().attackTarget = &player().node();
  t.ChangeState(t.Attack());
  RunFor(1.12f);
  ASSERT_TRUE(fist.IsActive());
  // Into the fist, which hangs 4 ahead of the Titan at 4 high.
  PutPlayer(fist.node().position() + Vec3(0, 0, 0.5f));
  Step(2);
  EXPECT_EQ(player().Health(), 100 - Titan::kHitDamage);
  EXPECT_EQ(player().CurrentState(), State::GetHit);
  EXPECT_GT(player().movementController()->nonMovementSpeed().z, 10) << "knocked away from the fist";

  RunFor(3);
  PutPlayer({0, 1.08f, 30});
  RunFor(1);
  ASSERT_EQ(player().CurrentState(), State::Moving);
  // Just in front of the Titan's neck bone (a box 1 wide at 14 high, above its
  // solid body), where the player's capsule stops against it.
  PutPlayer({0, 14, 1.1f});
  Step(2);
  EXPECT_EQ(player().Health(), 100 - Titan::kHitDamage) << "a touch of the body costs nothing";
  EXPECT_EQ(player().CurrentState(), State::Moving) << "and from in front strikes nothing";
  RunFor(0.2f);
  EXPECT_GT(player().node().position().z, 1.6f) << "bounced off forward";
}

TEST_F(TitanBlowTest, ComingAtTheWeakSpotFromBehindStrikesIt) {
  Boot({{"Titan0", {0, 0, 0}, 0}}, titan_test::kCalmBehaviour, {0, 1.08f, -30});
  Titan& t = titan("Titan0");
  t.behaviourActive(false);
  player().run(false);
  // The weak spot sits 1 behind the neck at 14 high; the player comes at it from
  // 3 further back, as a hook pulls it, a frame's flight at a time.
  const Vec3 weakSpot = t.node().Find("Armature/Root/Neck/Hurtbox")->position();
  for (float z = weakSpot.z - 3; z < weakSpot.z && player().CurrentState() != State::Attack; z += 0.3f) {
    PutPlayer({0, weakSpot.y - 0.5f, z});
    Step();
  }
  EXPECT_EQ(player().CurrentState(), State::Attack);
  EXPECT_FALSE(player().movementController()->InControl());
  EXPECT_EQ(t.CurrentState(), &t.GettingHit());
}

}  // namespace
