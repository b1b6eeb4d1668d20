// A body switched off and on again (as a pooled coin is, many times a level) must
// come back as a body just made: it falls, rolls, lands and passes through triggers
// exactly as a new one would, whatever state it was in when it went, and takes the
// shape its collider has when it comes back.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

const Vec3 kStart(0, 3, 0);
const Vec3 kThrow(4, 0, 0);
constexpr int kFallSteps = 60;

// What one fall of a ball showed.
struct Fall {
  std::vector<Vec3> path;
  size_t groundHits = 0;    // told to the ground
  size_t zoneEntries = 0;   // told to the trigger zone on its way
  size_t pickups = 0;       // told to the ball's own trigger (its pick-up sphere)
};

class SwitchedOffBodyTest : public PhysicsTest {
 protected:
  SwitchedOffBodyTest() {
    groundLog = &Ground().AddComponent<ContactLog>();
    auto& zone = Box("Zone", Vec3(2, 1, 0), Vec3(1, 2, 2));
    zone.GetComponent<engine::BoxCollider>()->isTrigger(true);
    zoneLog = &zone.AddComponent<ContactLog>();
    // A static post that only the ball's pick-up sphere reaches.
    Box("Post", Vec3(3.5f, 0.5f, 1.0f), Vec3(0.2f, 1, 0.2f));
  }

  // A ball like a coin: a solid sphere on its body, a larger trigger sphere below it.
  engine::SceneObject& Coin(float radius) {
    auto& ball = Ball("Coin", kStart, radius);
    auto& pickup = engine().CreateObject("Pickup");
    pickup.node().SetParent(&ball.node(), false);
    auto& sphere = pickup.AddComponent<engine::SphereCollider>();
    sphere.radius(1.2f);
    sphere.isTrigger(true);
    ball.AddComponent<ContactLog>();
    return ball;
  }

  // Throws the ball from the start and records its fall.
  Fall Throw(engine::SceneObject& ball) {
    ball.node().position(kStart);
    ball.node().rotation(engine::Quat::identity());
    ball.GetComponent<engine::RigidBody>()->velocity(kThrow);
    auto* ballLog = ball.GetComponent<ContactLog>();
    const size_t ground = groundLog->collisions.size();
    const size_t zone = zoneLog->triggers.size();
    const size_t pickups = ballLog->triggers.size();
    Fall fall;
    for (int i = 0; i < kFallSteps; ++i) {
      Steps(1);
      fall.path.push_back(ball.node().position());
    }
    fall.groundHits = groundLog->collisions.size() - ground;
    fall.zoneEntries = zoneLog->triggers.size() - zone;
    fall.pickups = ballLog->triggers.size() - pickups;
    return fall;
  }

  ContactLog* groundLog = nullptr;
  ContactLog* zoneLog = nullptr;
};

void ExpectSameFall(const Fall& made, const Fall& reused) {
  ASSERT_EQ(made.path.size(), reused.path.size());
  for (size_t i = 0; i < made.path.size(); ++i) {
    ASSERT_LT(Vec3::Distance(made.path[i], reused.path[i]), 1e-4f) << "step " << i;
  }
  EXPECT_EQ(made.groundHits, reused.groundHits);
  EXPECT_EQ(made.zoneEntries, reused.zoneEntries);
  EXPECT_EQ(made.pickups, reused.pickups);
}

struct Case {
  std::string name;
  float radiusBack;  // the ball's radius when it comes back
  // What the ball lives through before it is switched off (`steps` runs the world).
  std::function<void(engine::SceneObject& coin, const std::function<void(int)>& steps)> before;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SwitchedOffBodyCases : public SwitchedOffBodyTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SwitchedOffBodyCases, ComesBackAsABodyJustMade) {
  const Case& c = GetParam();
  engine::SceneObject& made = Coin(c.radiusBack);
  const Fall fresh = Throw(made);
  ASSERT_GE(fresh.groundHits, 1u);
  ASSERT_GE(fresh.zoneEntries, 1u);
  ASSERT_GE(fresh.pickups, 1u);
  engine::Destroy(made);
  Steps(1);

  engine::SceneObject& coin = Coin(0.5f);
  Steps(1);
  c.before(coin, [this](int n) { Steps(n); });
  coin.SetActive(false);
  Steps(3);
  coin.GetComponent<engine::SphereCollider>()->radius(c.radiusBack);
  coin.SetActive(true);
  ExpectSameFall(fresh, Throw(coin));
}

INSTANTIATE_TEST_SUITE_P(
    States, SwitchedOffBodyCases,
    ::testing::Values(
        Case{"FlyingFast", 0.5f,
             [](engine::SceneObject& coin, const auto& steps) {
               coin.GetComponent<engine::RigidBody>()->velocity(Vec3(0, 20, -15));
               steps(5);
             }},
        Case{"Spinning", 0.5f,
             [](engine::SceneObject& coin, const auto& steps) {
               coin.GetComponent<engine::RigidBody>()->angularVelocity(Vec3(0, 30, 12));
               steps(2);
             }},
        Case{"AsleepOnTheGround", 0.5f,
             [](engine::SceneObject& coin, const auto& steps) {
               steps(400);
               ASSERT_TRUE(coin.GetComponent<engine::RigidBody>()->IsSleeping());
             }},
        Case{"LargerWhenBack", 1.0f, [](engine::SceneObject&, const auto& steps) {
               steps(5);
             }}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Switched off with only its body or only its collider, each comes back into the
// same compound: the ball still lands where a new one does.
TEST_F(SwitchedOffBodyTest, BodyAndColliderSwitchedOffApartStillMakeOneBody) {
  engine::SceneObject& made = Coin(0.5f);
  const Fall fresh = Throw(made);
  engine::Destroy(made);
  Steps(1);

  engine::SceneObject& coin = Coin(0.5f);
  Steps(10);
  coin.GetComponent<engine::RigidBody>()->enabled(false);
  Steps(1);
  coin.GetComponent<engine::SphereCollider>()->enabled(false);
  Steps(1);
  coin.GetComponent<engine::RigidBody>()->enabled(true);
  coin.GetComponent<engine::SphereCollider>()->enabled(true);
  ExpectSameFall(fresh, Throw(coin));
  EXPECT_NE(coin.GetComponent<engine::SphereCollider>()->attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace physics_test
