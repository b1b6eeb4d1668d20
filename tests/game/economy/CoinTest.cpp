// Coins on real physics: a dead Titan's launcher credits the coins at once and
// makes them one every two physics steps; each coin pops up, spins, is pulled to
// the player and counts on the shown total when it touches the player's own
// collider; its pick-up effect stays a second longer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/physics/RigidBody.h"
#include "game/economy/Coin.h"
#include "game/economy/CoinLauncher.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using engine::Vec3;

class CoinTest : public economy_test::EconomyFixture, public ::testing::Test {
 protected:
  // A launcher of `amount` game coins standing `at`.
  CoinLauncher& BootWithLauncher(int amount, const Vec3& at = {0, 1, 15}) {
    Boot(R"({"name": "Launcher", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
         std::to_string(at.z) + R"(], "components": [{"type": "CoinLauncher", "CoinTemplate": "Coin", "coinAmount": )" +
         std::to_string(amount) + "}]},");
    return *Find("Launcher")->GetComponent<CoinLauncher>();
  }

  // A coin of the test's own: no gravity, no drag, a pull of 0 for its first
  // second (curve time 0.5) rising to 0.5 at 2 s and flat after.
  void WriteTestCoin(float rotationSpeed = 90) {
    world.Template("TestCoin", R"({"name": "TestCoin", "layer": "Item", "components": [
      {"type": "RigidBody", "mass": 2, "useGravity": false, "drag": 0, "angularDrag": 0},
      {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
      {"type": "Coin", "rotationSpeed": )" +
                                   std::to_string(rotationSpeed) + R"(, "renderCoin": "TestCoin/Shown",
       "vfxPickup": "Sparkle",
       "forceCurve": {"keys": [{"time": 0, "value": 0, "mode": "linear"}, {"time": 0.5, "value": 0, "mode": "linear"},
                               {"time": 1, "value": 0.5, "mode": "linear"}, {"time": 3, "value": 0.5, "mode": "linear"}]}}],
      "children": [{"name": "Shown"}]})");
    world.Template("Sparkle", R"({"name": "Sparkle"})");
  }
};

TEST_F(CoinTest, ADeadTitansCoinsAreCreditedAtOnceAndShownOneByOneAsTheyReachThePlayer) {
  CoinLauncher& launcher = BootWithLauncher(5);
  launcher.Launch();
  EXPECT_EQ(player->realCoins(), 5 * Coin::value) << "the whole worth at the death";
  EXPECT_EQ(player->uiCoins(), 0);
  EXPECT_EQ(Live("Coin"), 1) << "the first coin at once";

  int previous = 0;
  bool partly = false;
  for (int frame = 0; frame < 500 && player->uiCoins() < player->realCoins(); ++frame) {  // ten seconds
    Step();
    const int shown = player->uiCoins();
    EXPECT_EQ(shown % Coin::value, 0);
    EXPECT_GE(shown, previous);
    const int chimes = audio->mixer().Playing("coin");
    if (shown == 0) {
      EXPECT_EQ(chimes, 0) << "no chime before a coin arrives";
    } else if (shown > previous) {
      EXPECT_GE(chimes, (shown - previous) / Coin::value) << "each coin chimes as it arrives";
    }
    partly = partly || (shown > 0 && shown < player->realCoins());
    previous = shown;
  }
  EXPECT_EQ(player->uiCoins(), 5 * Coin::value) << "every coin flew to the player";
  EXPECT_TRUE(partly) << "the shown count rose coin by coin";
  EXPECT_EQ(player->realCoins(), 5 * Coin::value) << "arriving credits nothing more";
  EXPECT_EQ(Live("Coin"), 0) << "a coin is gone once it touches the player";
}

TEST_F(CoinTest, TheCoinsComeOneEveryTwoPhysicsSteps) {
  CoinLauncher& launcher = BootWithLauncher(5, {0, 1, 60});  // far: none arrives meanwhile
  launcher.Launch();
  std::string made = std::to_string(Live("Coin"));
  for (int step = 1; step <= 10; ++step) {
    Step();
    made += " " + std::to_string(Live("Coin"));
  }
  EXPECT_EQ(made, "1 1 2 2 3 3 4 4 5 5 5");
}

TEST_F(CoinTest, ACoinThatNeverArrivesIsStillEarned) {
  // The launcher is destroyed at once: its routine stops after the first coin.
  CoinLauncher& launcher = BootWithLauncher(4, {0, 1, 60});
  launcher.Launch();
  engine::Destroy(*Find("Launcher"));
  Step(20);
  EXPECT_EQ(Live("Coin"), 1);
  EXPECT_EQ(player->realCoins(), 4 * Coin::value);
  EXPECT_LT(player->uiCoins(), player->realCoins());
}

TEST_F(CoinTest, NoCoinsCreditNothingAndMakeNothing) {
  for (int amount : {0, -3}) {
    CoinLauncher& launcher = BootWithLauncher(amount);
    launcher.Launch();
    Step(10);
    EXPECT_EQ(player->realCoins(), 0) << amount;
    EXPECT_EQ(Live("Coin"), 0) << amount;
  }
}

TEST_F(CoinTest, ACoinPopsUpSpinsAndIsPulledByItsCurveAloneWhateverTheDistance) {
  WriteTestCoin(90);
  Boot();
  engine::SceneObject& coin = engine::Instantiate("TestCoin", Vec3(0, 1, 80));
  Step();
  auto& body = *coin.GetComponent<engine::RigidBody>();
  const Vec3 pop = body.velocity();
  EXPECT_NEAR(pop.magnitude(), Coin::kPopSpeed, 0.01f) << "a speed change, whatever the mass";
  // Tilted at most 30 degrees about each horizontal axis: cos 30 * cos 30 of it stays upward.
  EXPECT_GE(pop.y, Coin::kPopSpeed * 0.75f - 0.01f);

  // Curve 0 for the first second: nothing pulls.
  world.RunFor(0.8f, kDt);
  EXPECT_NEAR((body.velocity() - pop).magnitude(), 0, 0.01f);

  // Past 2 s the pull is curve(1) x 100: 0.5 x 100 / mass 2 x step 0.02 = 0.5 speed a step toward the player.
  world.RunFor(1.5f, kDt);
  const Vec3 before = body.velocity();
  const Vec3 toPlayer = (player->position() - coin.node().position()).normalized();
  Step();
  EXPECT_NEAR(Vec3::Dot(body.velocity() - before, toPlayer), 0.5f, 0.02f);

  // The shown coin turned 90 degrees a second about its own axis: 1.8 degrees a step.
  engine::Node& shown = *coin.node().Find("Shown");
  const engine::Quat start = shown.localRotation();
  Step(10);
  EXPECT_NEAR(engine::Quat::Angle(start, shown.localRotation()), 18.0f, 0.05f);
}

TEST_F(CoinTest, OnlyThePlayersOwnColliderTakesACoinAndItsSparkleOutlivesItByASecond) {
  WriteTestCoin();
  Boot();
  // The player's child collider (a shield in front of it) does not take the coin.
  const engine::Ref<engine::SceneObject> missed = engine::Instantiate("TestCoin", Find("Shield")->node().position());
  Step(2);
  EXPECT_TRUE(missed);
  EXPECT_EQ(player->uiCoins(), 0);

  const engine::Ref<engine::SceneObject> taken = engine::Instantiate("TestCoin", player->position());
  Step();
  EXPECT_FALSE(taken);
  EXPECT_EQ(player->uiCoins(), Coin::value);
  engine::SceneObject* sparkle = Find("Sparkle");
  ASSERT_NE(sparkle, nullptr) << "left behind, on its own";
  EXPECT_EQ(sparkle->node().parent(), nullptr);
  EXPECT_TRUE(sparkle->activeSelf());
  world.RunFor(0.9f, kDt);
  EXPECT_NE(Find("Sparkle"), nullptr);
  world.RunFor(0.2f, kDt);
  EXPECT_EQ(Find("Sparkle"), nullptr);
}

TEST_F(CoinTest, ACoinFromItsPoolStartsEachUseAfresh) {
  WriteTestCoin();
  Boot();
  engine::SceneObject& first = engine::Spawn("TestCoin", player->position());
  Step();
  ASSERT_FALSE(first.activeSelf()) << "taken at once, and back in its pool";
  EXPECT_EQ(player->uiCoins(), Coin::value);
  world.RunFor(1.5f, kDt);

  const Vec3 far(0, 1, 80);
  engine::SceneObject& again = engine::Spawn("TestCoin", far);
  ASSERT_EQ(&again, &first);
  Step();
  const Coin& coin = *again.GetComponent<Coin>();
  EXPECT_NEAR(coin.startTime(), engine::Time::time(), 2 * kDt) << "its pull starts over";
  auto& body = *again.GetComponent<engine::RigidBody>();
  EXPECT_NEAR(body.velocity().magnitude(), Coin::kPopSpeed, 0.01f) << "a fresh pop, nothing of the last flight";
  EXPECT_LT(Vec3::Distance(again.node().position(), far), 2.0f);
  EXPECT_EQ(player->uiCoins(), Coin::value);
}

}  // namespace
