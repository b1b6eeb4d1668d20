// The capsule character controller: sliding, standing, stepping, recovery and hits.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::CharacterController;
using engine::CollisionFlags;
using engine::HasFlag;

class ControllerTest : public PhysicsTest {
 protected:
  // A player-sized capsule (height 2, radius 0.5, skin 0.08) standing on its node's
  // origin at its centre.
  CharacterController& Controller(const Vec3& position) {
    auto& o = Object("Player", position, "Player");
    log = &o.AddComponent<ContactLog>();
    return o.AddComponent<CharacterController>();
  }
  // Moves once per physics step from FixedUpdate, as the game does.
  void MoveFor(CharacterController& cc, const Vec3& perStep, int steps) {
    for (int i = 0; i < steps; ++i) {
      Steps(1);
      cc.Move(perStep);
    }
  }
  ContactLog* log = nullptr;
};

TEST_F(ControllerTest, StandsOnGroundAndIsGrounded) {
  Ground();
  auto& cc = Controller(Vec3(0, 3, 0));
  MoveFor(cc, Vec3(0, -0.2f, 0), 30);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Below));
  EXPECT_NEAR(cc.node().position().y, 1.0f + cc.skinWidth(), 0.01f);
  EXPECT_NEAR(cc.velocity().y, 0.0f, 1e-3f);  // resting: the move went nowhere

  // One step in the air: free fall reports its speed and is not grounded.
  cc.node().position(Vec3(0, 5, 0));
  Steps(1);
  cc.Move(Vec3(0, -0.1f, 0));
  EXPECT_FALSE(cc.isGrounded());
  EXPECT_NEAR(cc.velocity().y, -0.1f / kStep, 1e-2f);
}

TEST_F(ControllerTest, StandsOnAMeshFloorAndComesOutOfIt) {
  auto& floor = Object("Floor", Vec3(0, 0, 0));
  floor.AddComponent<engine::MeshCollider>().SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                     {0, 2, 1, 0, 3, 2});
  auto& cc = Controller(Vec3(0, 0.8f, 0));  // sunk 0.2 into the floor
  MoveFor(cc, Vec3(0.05f, -0.1f, 0), 20);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(cc.node().position().y, 1.0f + cc.skinWidth(), 0.02f);
  EXPECT_NEAR(cc.node().position().x, 1.0f, 0.02f);
}

TEST_F(ControllerTest, SlidesAlongAWallAndReportsIt) {
  Ground();
  auto& wall = Box("Wall", Vec3(2, 1, 0), Vec3(1, 4, 20));  // face at x = 1.5
  auto& cc = Controller(Vec3(0, 1.08f, 0));
  MoveFor(cc, Vec3(0.1f, -0.01f, 0.1f), 30);
  const Vec3 p = cc.node().position();
  EXPECT_NEAR(p.x, 1.5f - 0.5f - cc.skinWidth(), 0.02f);
  EXPECT_NEAR(p.z, 3.0f, 0.05f);  // the along-wall part of the motion is kept
  ASSERT_FALSE(log->controllerHits.empty());
  bool sawWall = false;
  for (const auto& hit : log->controllerHits) {
    if (hit.collider.get() != wall.GetComponent<engine::Collider>()) continue;
    sawWall = true;
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-2f);
    EXPECT_EQ(hit.node.get(), &wall.node());
    EXPECT_NEAR(hit.point.x, 1.5f, 0.02f);
    EXPECT_NEAR(hit.moveDirection.magnitude(), 1.0f, 1e-4f);
    EXPECT_EQ(hit.controller.get(), &cc);
  }
  EXPECT_TRUE(sawWall);
  EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Sides));
}

TEST_F(ControllerTest, ClimbsALowStepButNotAHighOne) {
  Ground();
  Box("Step", Vec3(3, 0.125f, 0), Vec3(2, 0.25f, 20));  // 0.25 high, under the 0.3 step offset
  Box("Ledge", Vec3(-3, 0.3f, 0), Vec3(2, 0.6f, 20));   // 0.6 high
  auto& cc = Controller(Vec3(0, 1.08f, 0));
  MoveFor(cc, Vec3(0, -0.05f, 0), 5);
  ASSERT_TRUE(cc.isGrounded());
  MoveFor(cc, Vec3(0.1f, -0.05f, 0), 30);
  EXPECT_NEAR(cc.node().position().y, 1.0f + 0.25f + cc.skinWidth(), 0.03f);
  EXPECT_GT(cc.node().position().x, 2.5f);

  cc.node().position(Vec3(0, 1.08f, 0));
  MoveFor(cc, Vec3(0, -0.05f, 0), 5);
  MoveFor(cc, Vec3(-0.1f, -0.05f, 0), 40);
  // Stopped at the ledge (its rounded edge lets the capsule a few centimetres closer).
  EXPECT_NEAR(cc.node().position().x, -2.0f + 0.5f + cc.skinWidth(), 0.06f);
  EXPECT_NEAR(cc.node().position().y, 1.0f + cc.skinWidth(), 0.03f);
}

TEST_F(ControllerTest, ClimbsWalkableSlopesOnly) {
  struct Case {
    float degrees;
    bool climbs;  // with the 45 degree slope limit
  } cases[] = {{30, true}, {60, false}};
  Ground();
  // Each slope in a lane of its own, a wide plate turned so its top faces the player.
  std::vector<CharacterController*> controllers;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const float z = 15.0f * static_cast<float>(k);
    const float a = cases[k].degrees * engine::Mathf::Deg2Rad;
    auto& ramp = Box("Ramp", Vec3(4, 0, z), Vec3(8, 0.2f, 10));
    ramp.node().rotation(engine::Quat::FromToRotation(Vec3::up(), Vec3(-std::sin(a), std::cos(a), 0)));
    controllers.push_back(&Controller(Vec3(0, 1.08f, z)));
  }
  for (int i = 0; i < 80; ++i) {
    Steps(1);
    for (auto* cc : controllers) cc->Move(Vec3(0.1f, -0.05f, 0));
  }
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Vec3 p = controllers[k]->node().position();
    if (cases[k].climbs) {
      EXPECT_GT(p.y, 2.0f) << cases[k].degrees;
    } else {
      EXPECT_LT(p.y, 1.08f + 0.3f) << cases[k].degrees;  // no higher than one step
      EXPECT_LT(p.x, 4.0f) << cases[k].degrees;
    }
  }
}

TEST_F(ControllerTest, FollowsTheGroundDownLowLedgesAndSlopesButNotOffHighOnes) {
  // Three lanes, each walked along +x with a little gravity, over an edge at x = 0:
  // a ledge under the 0.3 step offset, the top of a 30 degree slope down to the floor,
  // and a ledge over the step offset.
  Ground();
  Box("Low", Vec3(-5, 0.125f, 0), Vec3(10, 0.25f, 4));
  Box("Top", Vec3(-5, 1, 10), Vec3(10, 1, 4));
  const float a = 30 * engine::Mathf::Deg2Rad, run = 1.5f / std::tan(a);
  const Vec3 normal(std::sin(a), std::cos(a), 0);
  auto& slope = Box("Slope", Vec3(run / 2, 0.75f, 10) - normal * 0.1f, Vec3(1.5f / std::sin(a), 0.2f, 4));
  slope.node().rotation(engine::Quat::FromToRotation(Vec3::up(), normal));
  Box("High", Vec3(-5, 0.3f, 20), Vec3(10, 0.6f, 4));
  struct Lane {
    CharacterController* cc;
    float top;
    bool followsDown;
  } lanes[] = {{&Controller(Vec3(-2, 0.25f + 1.08f, 0)), 0.25f, true},
               {&Controller(Vec3(-2, 1.5f + 1.08f, 10)), 1.5f, true},
               {&Controller(Vec3(-2, 0.6f + 1.08f, 20)), 0.6f, false}};
  const Vec3 move(0.1f, -0.01f, 0);
  Steps(1);
  for (Lane& lane : lanes) lane.cc->Move(Vec3(0, -0.01f, 0));  // settle on the ground first
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    for (Lane& lane : lanes) {
      const float y = lane.cc->node().position().y;
      lane.cc->Move(move);
      const float x = lane.cc->node().position().x;
      if (lane.followsDown) {
        ASSERT_TRUE(lane.cc->isGrounded()) << "top " << lane.top << " step " << i;
      } else if (x > 0.5f) {
        // Off the edge: falls as asked, not pulled down a step.
        ASSERT_FALSE(lane.cc->isGrounded()) << "step " << i;
        ASSERT_GT(lane.cc->node().position().y, y - 0.011f) << "step " << i;
      }
    }
  }
  EXPECT_NEAR(lanes[0].cc->node().position().y, 1.08f, 0.01f);
  EXPECT_NEAR(lanes[1].cc->node().position().y, 1.08f, 0.01f);
  EXPECT_GT(lanes[1].cc->node().position().x, run + 1);

  // A move that goes up (a jump while walking) leaves the ground, and is not pulled back.
  CharacterController& cc = *lanes[0].cc;
  ASSERT_TRUE(cc.isGrounded());
  Steps(1);
  cc.Move(Vec3(0.1f, 0.1f, 0));
  EXPECT_NEAR(cc.node().position().y, 1.08f + 0.1f, 1e-3f);
  EXPECT_FALSE(cc.isGrounded());
}

TEST_F(ControllerTest, RecoversFromOverlap) {
  Ground();
  Box("Crate", Vec3(0.6f, 1, 0), Vec3(1, 2, 1));  // overlaps the capsule by 0.4 along x
  auto& cc = Controller(Vec3(0, 1.08f, 0));
  Steps(1);
  cc.Move(Vec3(0, -0.01f, 0));
  EXPECT_LT(cc.node().position().x, 0.6f - 0.5f - 0.5f + 0.01f);
  EXPECT_FALSE(engine::Physics::CheckCapsule(cc.node().position() + Vec3(0, -0.45f, 0),
                                             cc.node().position() + Vec3(0, 0.45f, 0), 0.45f,
                                             ~engine::LayerMask::GetMask({"Player"})));
}

TEST_F(ControllerTest, IgnoresItsOwnCollidersAndTriggersButTriggersHearIt) {
  Ground();
  auto& cc = Controller(Vec3(0, 1.08f, 0));
  auto& hurtbox = engine().CreateObject("Hurtbox");
  hurtbox.node().SetParent(&cc.node(), false);
  hurtbox.node().localPosition(Vec3(0.6f, 0, 0));  // sticks out in front
  hurtbox.AddComponent<engine::BoxCollider>();
  auto& zone = Box("Zone", Vec3(3, 1, 0), Vec3(1, 2, 4));
  zone.GetComponent<engine::Collider>()->isTrigger(true);
  auto& zoneLog = zone.AddComponent<ContactLog>();

  MoveFor(cc, Vec3(0.1f, -0.05f, 0), 50);
  EXPECT_NEAR(cc.node().position().x, 5.0f, 0.05f);  // walked through the trigger, unhindered by its hurtbox
  for (const auto& hit : log->controllerHits) {
    EXPECT_NE(hit.collider.get(), zone.GetComponent<engine::Collider>());
    EXPECT_NE(hit.collider.get(), hurtbox.GetComponent<engine::Collider>());
  }
  EXPECT_GE(zoneLog.triggers.size(), 1u);
  EXPECT_TRUE(zoneLog.collisions.empty());
}

TEST_F(ControllerTest, DynamicBodiesBumpOffTheController) {
  Ground();
  auto& cc = Controller(Vec3(0, 1.08f, 0));
  auto& ball = Ball("Ball", Vec3(0, 4, 0), 0.3f);
  MoveFor(cc, Vec3(0, -0.05f, 0), 60);
  EXPECT_GT(ball.node().position().y, 1.5f);  // resting on (or rolling off) the capsule's top, not inside it
  (void)cc;
}

}  // namespace
}  // namespace physics_test
