// Bodies, contacts, triggers, the collision matrix and the components' lifetimes in a
// real Bullet world stepped through the engine's frame.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::RigidBody;

TEST_F(PhysicsTest, FallingBodyLandsAndBothSidesHearOneEnter) {
  auto& ground = Ground();
  auto& groundLog = ground.AddComponent<ContactLog>();
  auto& ball = Ball("Ball", Vec3(0, 3, 0));
  auto& ballLog = ball.AddComponent<ContactLog>();

  Steps(150);  // three seconds: lands and comes to rest

  // The ball's radius is 0.5 and the ground's top is y = 0, so its centre rests at 0.5.
  EXPECT_NEAR(ball.node().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(ball.GetComponent<RigidBody>()->velocity().magnitude(), 0.0f, 0.05f);
  // The ball keeps touching the ground for the rest of the run. Exactly one record per side shows
  // that enter fires when a contact begins and is not repeated on later steps.
  ASSERT_EQ(ballLog.collisions.size(), 1u);
  ASSERT_EQ(groundLog.collisions.size(), 1u);

  const engine::Collision& onBall = ballLog.collisions[0];
  // In a record, collider is the other party and thisCollider is the receiver's own, so the two
  // sides get mirrored records of one contact.
  EXPECT_EQ(onBall.collider.get(), ground.GetComponent<engine::Collider>());
  EXPECT_EQ(onBall.thisCollider.get(), ball.GetComponent<engine::Collider>());
  EXPECT_FALSE(onBall.rigidbody);  // the ground is static
  EXPECT_EQ(onBall.node.get(), &ground.node());
  ASSERT_GT(onBall.contactCount, 0);
  EXPECT_GT(onBall.GetContact(0).normal.y, 0.9f);  // pushes the ball up
  EXPECT_NEAR(onBall.GetContact(0).point.y, 0.0f, 0.05f);
  // The relative velocity is the other object's minus the receiver's own: 0 minus a downward speed
  // gives a positive y.
  EXPECT_GT(onBall.relativeVelocity.y, 1.0f);  // the ground came up at the falling ball

  const engine::Collision& onGround = groundLog.collisions[0];
  EXPECT_EQ(onGround.collider.get(), ball.GetComponent<engine::Collider>());
  EXPECT_EQ(onGround.rigidbody.get(), ball.GetComponent<RigidBody>());
  // The normal is turned for each receiver and points towards it, so the ground sees the negative
  // of what the ball saw.
  EXPECT_LT(onGround.GetContact(0).normal.y, -0.9f);
}

TEST_F(PhysicsTest, BodyOnAStaticMeshLandsOnIt) {
  auto& floor = Object("Floor", Vec3(0, 0, 0));
  // The four corners form a flat square at y = 0, split into two triangles. Their index order
  // makes the right-hand normals point up, towards the falling ball.
  floor.AddComponent<engine::MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                     {0, 2, 1, 0, 3, 2});
  auto& ball = Ball("Ball", Vec3(1, 2, 1));
  Steps(100);
  EXPECT_NEAR(ball.node().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, BadMeshStaysOutWithAClearError) {
  // Opened before the mesh is set, so the message is caught whether it is logged by SetMesh or by
  // the step that follows.
  engine::LogCapture log;
  auto& floor = Object("Floor", Vec3(0, 0, 0));
  floor.AddComponent<engine::MeshCollider>().SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
  Steps(1);
  // Bad mesh data does not throw here: the component stays on its object, and only its shape is
  // kept out of the world.
  EXPECT_FALSE(floor.GetComponent<engine::Collider>()->inWorld());
  EXPECT_TRUE(log.Contains(
      "MeshCollider on 'Floor' has a triangle index 7 outside its 3 vertices; it stays out of the physics world"));
}

TEST_F(PhysicsTest, TriggerReportsEnterOnBothSidesAndLetsTheBodyThrough) {
  auto& zone = Box("Zone", Vec3(0, 2, 0), Vec3(2, 1, 2));
  zone.GetComponent<engine::BoxCollider>()->isTrigger(true);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  Ground();
  // The zone spans y = 1.5 to 2.5, so a ball of radius 0.25 starting at y = 4 falls in from above,
  // passes right through and leaves below.
  auto& ball = Ball("Ball", Vec3(0, 4, 0), 0.25f);
  auto& ballLog = ball.AddComponent<ContactLog>();

  Steps(150);

  // The ball overlaps the zone over a stretch of its fall, yet each side records a single enter
  // for the whole passage.
  ASSERT_EQ(zoneLog.triggers.size(), 1u);
  EXPECT_EQ(zoneLog.triggers[0].get(), ball.GetComponent<engine::Collider>());
  ASSERT_EQ(ballLog.triggers.size(), 1u);
  EXPECT_EQ(ballLog.triggers[0].get(), zone.GetComponent<engine::Collider>());
  EXPECT_TRUE(zoneLog.collisions.empty());
  EXPECT_NEAR(ball.node().position().y, 0.25f, 0.03f);  // fell through the trigger onto the ground
  EXPECT_EQ(ballLog.collisions.size(), 1u);             // the ground only
}

// An animated bone's body sits in the ground and in its neighbours all the time:
// neither side moves the other, so they are no pair at all (no contacts, nothing
// made per pair as feet come and go). A falling body and a trigger still meet it.
TEST_F(PhysicsTest, KinematicBodiesMeetOnlyMovingBodiesAndTriggers) {
  auto& groundLog = Ground().AddComponent<ContactLog>();
  // The bone spans y = -0.3 to 0.7, so it is sunk 0.3 into the ground from the first step. The
  // neighbour begins at x = 0.3 and overlaps the bone's last 0.2.
  auto& bone = Box("Bone", Vec3(0, 0.2f, 0), Vec3(1, 1, 1));
  bone.AddComponent<RigidBody>().isKinematic(true);
  auto& boneLog = bone.AddComponent<ContactLog>();
  auto& neighbour = Box("Neighbour", Vec3(0.8f, 0.2f, 0), Vec3(1, 1, 1));
  neighbour.AddComponent<RigidBody>().isKinematic(true);
  auto& zone = Box("Zone", Vec3(0, 0.5f, 0), Vec3(2, 2, 2));
  zone.GetComponent<engine::BoxCollider>()->isTrigger(true);
  // The ball covers x = -0.45 to 0.05, so it comes down on the bone's top at y = 0.7 and stays
  // clear of the neighbour and the ground. That is why the ground's log can be expected to be
  // empty.
  auto& ball = Ball("Ball", Vec3(-0.2f, 3, 0), 0.25f);
  Steps(100);
  // A size of exactly one carries the test: an entry for the ground or the neighbour would raise
  // it.
  ASSERT_EQ(boneLog.collisions.size(), 1u);
  EXPECT_EQ(boneLog.collisions[0].collider.get(), ball.GetComponent<engine::Collider>());
  ASSERT_EQ(boneLog.triggers.size(), 1u);
  EXPECT_EQ(boneLog.triggers[0].get(), zone.GetComponent<engine::Collider>());
  EXPECT_TRUE(groundLog.collisions.empty());
}

TEST_F(PhysicsTest, CollisionMatrixLetsIgnoredLayersPassThrough) {
  Ground("Solid");
  auto& ball = Ball("Ball", Vec3(0, 2, 0), 0.5f, 1.0f, "Item");
  auto& log = ball.AddComponent<ContactLog>();
  engine::Physics::IgnoreLayerCollision(engine::Layers::NameToLayer("Item"), engine::Layers::NameToLayer("Solid"));
  Steps(60);
  // The slab's underside is at y = -1, so a centre below that shows the ball went through it
  // rather than sinking in a little.
  EXPECT_LT(ball.node().position().y, -1.0f);
  EXPECT_TRUE(log.collisions.empty());
}

TEST_F(PhysicsTest, CollisionMatrixComesFromContent) {
  world.WriteFile("settings/physics.json", R"({"gravity": [0, -5, 0], "ignoreCollisions": [["Player", "Item"]]})");
  physics.LoadSettings(world.library());
  const int player = engine::Layers::NameToLayer("Player");
  const int item = engine::Layers::NameToLayer("Item");
  // One entry in the list must work in both argument orders, and it must not spread to a layer
  // paired with itself.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(player, item));
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(item, player));
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(player, player));
  EXPECT_FLOAT_EQ(physics.gravity().y, -5.0f);

  // Bad content names the file and the entry.
  for (const char* bad : {R"({"ignoreCollisions": [["Player", "Nope"]]})", R"({"ignoreCollisions": [["Player"]]})",
                          R"({"gravity": 9})", R"({"friction": 1})"}) {
    // The inputs are, in turn, a layer name that does not exist, a pair with one name, a gravity
    // that is not a list and a key the loader does not accept. ADD_FAILURE is reached only when
    // nothing was thrown, and it lets the remaining inputs still run.
    try {
      physics.LoadSettings(bad, "settings/physics.json");
      ADD_FAILURE() << "accepted " << bad;
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("settings/physics.json"), std::string::npos) << e.what();
    }
  }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheyShould) {
  // With a mass of 2 and a step of 0.02, Force gives 10 / 2 * 0.02 = 0.1 and Acceleration, which
  // ignores mass, gives 0.2. Impulse divides by mass but not by time and gives 5; VelocityChange
  // uses neither and gives 10.
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step, mass 2, push of 10 along x
  } cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * kStep},
      {ForceMode::Acceleration, 10.0f * kStep},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    // Earlier balls keep drifting while later cases run, so they are set 10 apart. The third moves
    // at 5 units a second for five steps, which is only 0.5.
    auto& ball = Ball("Ball" + std::to_string(i), Vec3(10.0f * static_cast<float>(i), 5, 0), 0.5f, 2.0f);
    auto& body = *ball.GetComponent<RigidBody>();
    body.useGravity(false);
    Steps(1);
    body.AddForce(Vec3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    Steps(1);  // continuous forces last one step only
    // For the two instant modes this checks the opposite risk: the speed gained must stay, not
    // fade after the step.
    EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(PhysicsTest, KinematicBodyFollowsMovePositionAndNodeMovesTeleport) {
  auto& mover = Box("Mover", Vec3(0, 0, 0), Vec3(1, 1, 1));
  auto& body = mover.AddComponent<RigidBody>();
  body.isKinematic(true);
  Steps(1);
  body.MovePosition(Vec3(3, 0, 0));
  EXPECT_EQ(mover.node().position(), Vec3(0, 0, 0));  // takes effect at the step
  Steps(1);
  EXPECT_NEAR(mover.node().position().x, 3.0f, 1e-5f);
  EXPECT_TRUE(engine::Physics::Raycast(Vec3(3, 5, 0), Vec3::down(), 10.0f));

  // A static collider moved by code is found where its node now is.
  auto& wall = Box("Wall", Vec3(0, 0, 10), Vec3(1, 1, 1));
  Steps(1);
  // The wall has no RigidBody, so its node is simply written and the next step carries the new
  // place over to Bullet. The ray at x = 0 below confirms that nothing is left at the old spot.
  wall.node().position(Vec3(-10, 0, 10));
  Steps(1);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(Vec3(-10, 5, 10), Vec3::down(), hit, 10.0f));
  EXPECT_EQ(hit.node.get(), &wall.node());
  EXPECT_FALSE(engine::Physics::Raycast(Vec3(0, 5, 10), Vec3::down(), 10.0f));
}

TEST_F(PhysicsTest, SwitchingKinematicOffLetsTheBodyFallFromWhereItsNodeIs) {
  auto& bone = Ball("Bone", Vec3(0, 5, 0));
  auto& body = *bone.GetComponent<RigidBody>();
  body.isKinematic(true);
  Steps(20);
  // Twenty steps without any drop: a kinematic body takes no gravity.
  EXPECT_FLOAT_EQ(bone.node().position().y, 5.0f);
  bone.node().position(Vec3(2, 6, 0));  // an animation moved it
  // No step runs between the node's move and this switch, so the body must take its start from the
  // node. Had it kept its last simulated place, x would read 0 instead of 2.
  body.isKinematic(false);
  body.AddForce(Vec3(0, 0, 3), ForceMode::VelocityChange);
  // Ten steps are 0.2 seconds, so a speed of 3 along z covers about 0.6, above the 0.5 required.
  // This also shows that a push given right after the switch is not lost.
  Steps(10);
  EXPECT_LT(bone.node().position().y, 6.0f);
  EXPECT_NEAR(bone.node().position().x, 2.0f, 1e-3f);
  EXPECT_GT(bone.node().position().z, 0.5f);
}

TEST_F(PhysicsTest, DisabledColliderAndInactiveObjectAreNotInTheWorld) {
  auto& ground = Ground();
  auto& collider = *ground.GetComponent<engine::BoxCollider>();
  Steps(1);
  EXPECT_TRUE(engine::Physics::Raycast(Vec3(0, 5, 0), Vec3::down(), 10.0f));

  // No step is run between a switch and the ray that checks it, here and with SetActive below, so
  // both must change the world at once rather than at the next frame.
  collider.enabled(false);
  EXPECT_FALSE(engine::Physics::Raycast(Vec3(0, 5, 0), Vec3::down(), 10.0f));
  auto& ball = Ball("Ball", Vec3(0, 2, 0));
  Steps(60);
  EXPECT_LT(ball.node().position().y, -1.0f);  // nothing stopped it

  // Away from the fallen ball.
  collider.enabled(true);
  EXPECT_TRUE(engine::Physics::Raycast(Vec3(5, 5, 5), Vec3::down(), 10.0f));
  ground.SetActive(false);
  EXPECT_FALSE(engine::Physics::Raycast(Vec3(5, 5, 5), Vec3::down(), 10.0f));
  ground.SetActive(true);
  EXPECT_TRUE(engine::Physics::Raycast(Vec3(5, 5, 5), Vec3::down(), 10.0f));
}

// The app wires physics in; an engine without it gets none behind its back, and its
// physics components and queries simply find no world.
TEST(PhysicsWiring, AnEngineWiredWithoutPhysicsGetsNoWorld) {
  // Built by hand instead of through PhysicsTest, whose constructor would add a physics world.
  testing_support::TestWorld bare;
  // Registering the component types is separate from adding a world and must not create one, as
  // the null result of Of shows below.
  engine::RegisterPhysicsComponents(bare.registry());
  auto& ground = bare.engine().CreateObject("Ground");
  ground.AddComponent<engine::BoxCollider>().size(Vec3(40, 1, 40));
  auto& ball = bare.engine().CreateObject("Ball");
  ball.node().position(Vec3(0, 3, 0));
  ball.AddComponent<engine::SphereCollider>();
  ball.AddComponent<engine::RigidBody>();
  auto& walker = bare.engine().CreateObject("Walker");
  walker.node().position(Vec3(5, 1, 0));
  auto& controller = walker.AddComponent<engine::CharacterController>();
  bare.Step(10, 0.02f);

  EXPECT_EQ(engine::PhysicsWorld::Of(bare.engine()), nullptr);
  EXPECT_FALSE(ground.GetComponent<engine::BoxCollider>()->inWorld());
  // Compared exactly, because with no world nothing may write to the node, not even a rounded copy
  // of its own value.
  EXPECT_EQ(ball.node().position().y, 3.0f);
  EXPECT_FALSE(engine::Physics::Raycast(Vec3(0, 5, 0), Vec3::down(), 10.0f));
  // Without a world the controller does not fall back to moving its node freely: it reports no
  // collision and stays where it is.
  EXPECT_EQ(controller.Move(Vec3(1, 0, 0)), engine::CollisionFlags::None);
  EXPECT_EQ(walker.node().position(), Vec3(5, 1, 0));
}

TEST_F(PhysicsTest, ARestingBodyFallsWhenItsSupportGoes) {
  // Bodies fall asleep on their support; whatever takes the support away wakes them.
  enum class Action { Disable, Destroy, IgnoreLayers, MoveAway };
  const Action actions[] = {Action::Disable, Action::Destroy, Action::IgnoreLayers, Action::MoveAway};
  std::vector<engine::SceneObject*> supports, balls;
  for (int k = 0; k < 4; ++k) {
    const float x = 5.0f * static_cast<float>(k);
    // Only this one support is on "Solid". If the others were too, ignoring the layer pair would
    // drop their balls as well and hide a failure of their own action.
    const std::string layer = actions[k] == Action::IgnoreLayers ? "Solid" : "Default";
    supports.push_back(&Box("Support" + std::to_string(k), Vec3(x, 0, 0), Vec3(2, 1, 2), layer));
    // The support's top is at y = 0.5, so the ball starts half a unit above it and comes to rest
    // with its centre at y = 1.0.
    balls.push_back(&Ball("Ball" + std::to_string(k), Vec3(x, 1.5f, 0), 0.5f, 1.0f, "Item"));
  }
  Steps(200);
  // The test depends on this: a ball that was still awake would fall anyway and prove nothing
  // about being woken.
  for (auto* b : balls) EXPECT_TRUE(b->GetComponent<RigidBody>()->IsSleeping());
  for (int k = 0; k < 4; ++k) {
    switch (actions[k]) {
      case Action::Disable:
        supports[k]->GetComponent<engine::Collider>()->enabled(false);
        break;
      case Action::Destroy:
        engine::Destroy(*supports[k]);
        break;
      case Action::IgnoreLayers:
        engine::Physics::IgnoreLayerCollision(engine::Layers::NameToLayer("Item"),
                                              engine::Layers::NameToLayer("Solid"));
        break;
      case Action::MoveAway:
        supports[k]->node().position(Vec3(5.0f * static_cast<float>(k), -10, 0));
        break;
    }
  }
  Steps(30);
  // A ball still asleep would stay at y = 1.0. A centre below 0.5 has dropped past the level where
  // the support's top was.
  for (int k = 0; k < 4; ++k) EXPECT_LT(balls[k]->node().position().y, 0.5f) << k;
}

TEST_F(PhysicsTest, DestroyingObjectsTakesThemOutOfBullet) {
  // Destroys its object from its physics-step work, so the world steps once more
  // while the object is marked but not yet torn down.
  class SelfDestruct : public engine::Component {
   public:
    void FixedUpdate() override { engine::Destroy(sceneObject()); }
  };
  Ground();
  auto& a = Ball("A", Vec3(0, 0.5f, 0));
  auto& b = Ball("B", Vec3(2, 0.5f, 0));
  a.AddComponent<ContactLog>();
  Steps(5);
  // One Bullet object each for the ground, A and B.
  EXPECT_EQ(physics.collisionObjectCount(), 3);

  engine::Destroy(b);
  Steps(1);
  EXPECT_EQ(physics.collisionObjectCount(), 2);
  a.AddComponent<SelfDestruct>();
  // Several frames, because the destroy call comes from inside the step work and the object is
  // torn down only later. A carries a ContactLog and rests on the ground, so its contact is live
  // while it goes.
  Steps(3);
  EXPECT_EQ(physics.collisionObjectCount(), 1);
  EXPECT_TRUE(engine::Physics::Raycast(Vec3(0, 5, 0), Vec3::down(), 10.0f));  // the ground alone remains
}

TEST_F(PhysicsTest, ContactCallbackMayDestroyTheOtherObject) {
  // A pickup that destroys what touches it: later reports of the same step must not reach it.
  class Eater : public engine::Component {
   public:
    void OnTriggerEnter(engine::Collider& other) override { engine::Destroy(other.sceneObject()); }
  };
  // The zone's top is at y = 1 and the three balls start with their lowest points at 1.1, all at
  // the same height. They therefore enter on the same step, and the reports for the later ones
  // follow a destroy made by an earlier one.
  auto& zone = Box("Zone", Vec3(0, 0, 0), Vec3(6, 2, 2));
  zone.GetComponent<engine::BoxCollider>()->isTrigger(true);
  zone.AddComponent<Eater>();
  for (int i = 0; i < 3; ++i) Ball("Ball" + std::to_string(i), Vec3(-2.0f + 2.0f * static_cast<float>(i), 1.6f, 0));
  Steps(30);
  // Only the zone is left: each of the three balls was reported and destroyed.
  EXPECT_EQ(physics.collisionObjectCount(), 1);
}

TEST_F(PhysicsTest, ColliderOnChildJoinsTheBodyAbove) {
  auto& root = Object("Root", Vec3(0, 5, 0));
  auto& body = root.AddComponent<RigidBody>();
  body.useGravity(false);
  auto& child = engine().CreateObject("Arm");
  child.node().SetParent(&root.node(), false);
  // Set after parenting, so the offset counts from the root and puts the arm at (2, 5, 0) in the
  // world.
  child.node().localPosition(Vec3(2, 0, 0));
  child.AddComponent<engine::BoxCollider>();
  Steps(1);
  EXPECT_EQ(child.GetComponent<engine::Collider>()->attachedRigidbody(), &body);
  EXPECT_EQ(physics.collisionObjectCount(), 1);  // one body holds the child's shape

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(Vec3(2, 10, 0), Vec3::down(), hit));
  // The hit names both levels: the collider is the child's own, while the body is the one found on
  // the parent.
  EXPECT_EQ(hit.collider.get(), child.GetComponent<engine::Collider>());
  EXPECT_EQ(hit.rigidbody(), &body);
  // The arm's centre is at y = 5 and its default box is one unit high, so the top face is at 5.5.
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);

  // The body moves, and the child with it.
  body.velocity(Vec3(0, 0, 1));
  // Fifty steps are one second, so a speed of 1 along z carries the child to z = 1 while its
  // offset of 2 in x is kept.
  Steps(50);
  EXPECT_NEAR(child.node().position().z, 1.0f, 0.02f);
  EXPECT_NEAR(child.node().position().x, 2.0f, 0.02f);
}

TEST_F(PhysicsTest, JointHoldsABodyToAnAnchor) {
  auto& anchor = Box("Anchor", Vec3(0, 5, 0), Vec3(0.2f, 0.2f, 0.2f));
  anchor.AddComponent<RigidBody>().isKinematic(true);
  auto& link = Box("Link", Vec3(0, 4, 0), Vec3(0.2f, 1, 0.2f));
  link.AddComponent<RigidBody>();
  auto& joint = link.AddComponent<engine::Joint>();
  joint.kind(engine::Joint::Kind::Point);
  // Given in the link's own space: 1 above its centre at y = 4 is y = 5, the centre of the anchor.
  // The link's top is at 4.5, so the boxes do not touch and only the joint can hold it up.
  joint.anchor(Vec3(0, 1, 0));
  joint.connectedBody(engine::Ref<RigidBody>(anchor.GetComponent<RigidBody>()));
  Steps(100);
  EXPECT_TRUE(joint.connected());
  EXPECT_EQ(physics.jointCount(), 1);
  EXPECT_NEAR(link.node().position().y, 4.0f, 0.05f);  // hangs instead of falling

  // The joint belongs to the link, which lives on. Losing the body at its other end must take the
  // constraint out of Bullet while the Joint component stays and reports that it is not connected.
  engine::Destroy(anchor);
  Steps(1);
  EXPECT_FALSE(joint.connected());
  EXPECT_EQ(physics.jointCount(), 0);
  Steps(30);
  // The link must be released as well as disconnected: it hung at y = 4 and now has to fall.
  EXPECT_LT(link.node().position().y, 3.5f);
}

TEST_F(PhysicsTest, HingeTurnsOnlyAboutItsAxisAndWithinItsLimits) {
  auto& frame = Box("Frame", Vec3(0, 2, 0), Vec3(0.1f, 0.1f, 0.1f));
  frame.AddComponent<RigidBody>().isKinematic(true);
  auto& door = Box("Door", Vec3(1, 2, 0), Vec3(2, 2, 0.1f));
  auto& body = door.AddComponent<RigidBody>();
  body.useGravity(false);
  auto& hinge = door.AddComponent<engine::Joint>();
  hinge.kind(engine::Joint::Kind::Hinge);
  // The door is 2 wide and centred at x = 1, so this edge lies at x = 0, exactly on the frame's
  // centre.
  hinge.anchor(Vec3(-1, 0, 0));  // the door's left edge
  hinge.axis(Vec3::up());
  hinge.lowAngle(-30);
  hinge.highAngle(30);
  hinge.connectedBody(engine::Ref<RigidBody>(frame.GetComponent<RigidBody>()));
  Steps(1);
  body.angularVelocity(Vec3(4, 3, 0));  // a twist the hinge must refuse, and a swing it allows up to 30 degrees
  // Unhindered, 3 radians a second for two seconds would turn the door almost a full circle, so a
  // small final angle can come only from the limits.
  Steps(100);
  const Vec3 up = door.node().up();
  // 0.98 is the cosine of about 11 degrees, which is how far the door may lean before the twist
  // about x counts as having got through.
  EXPECT_GT(up.y, 0.98f);  // still upright
  const Vec3 across = door.node().right();
  // The sign is dropped because the door may have come back from a limit and ended on either side
  // of closed.
  const float swing = std::fabs(Vec3::SignedAngle(Vec3::right(), across, Vec3::up()));
  EXPECT_GT(swing, 10.0f);
  // The bounds leave room for the solver: more than 10 shows the hinge is not locked, and 36
  // allows a slight overshoot of the 30 degree limit.
  EXPECT_LT(swing, 36.0f);
  // The door's edge stays on the hinge line.
  EXPECT_NEAR((door.node().TransformPoint(Vec3(-1, 0, 0)) - Vec3(0, 2, 0)).magnitude(), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ComponentsReadTheirFieldsFromContent) {
  world.Scene("Level", R"({"objects": [
    {"name": "Crate", "position": [0, 3, 0], "layer": "Item", "components": [
      {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 0.5, 0]},
      {"type": "RigidBody", "mass": 4, "useGravity": false, "drag": 1, "freezeRotation": true,
       "constraints": ["FreezePositionX"]}]},
    {"name": "Zone", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
    {"name": "Pole", "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 3, "direction": 2}]},
    {"name": "Player", "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.4,
      "slopeLimit": 50, "stepOffset": 0.2, "skinWidth": 0.05, "center": [0, 0.9, 0]}]}
  ]})");
  engine().Boot("Level");
  auto* crate = engine().FindObject("Crate");
  ASSERT_NE(crate, nullptr);
  const auto& body = *crate->GetComponent<RigidBody>();
  EXPECT_FLOAT_EQ(body.mass(), 4.0f);
  EXPECT_FALSE(body.useGravity());
  // freezeRotation and the constraints list are separate fields in the content, and both must hold
  // afterwards: reading one may not wipe out the other.
  EXPECT_TRUE(body.freezeRotation());
  EXPECT_TRUE(engine::HasFlag(body.constraints(), engine::RigidbodyConstraints::FreezePositionX));
  EXPECT_EQ(crate->GetComponent<engine::BoxCollider>()->center(), Vec3(0, 0.5f, 0));
  EXPECT_TRUE(engine().FindObject("Zone")->GetComponent<engine::SphereCollider>()->isTrigger());
  EXPECT_EQ(engine().FindObject("Pole")->GetComponent<engine::CapsuleCollider>()->direction(), 2);
  const auto& cc = *engine().FindObject("Player")->GetComponent<engine::CharacterController>();
  EXPECT_FLOAT_EQ(cc.slopeLimit(), 50.0f);
  EXPECT_FLOAT_EQ(cc.center().y, 0.9f);

  // The box, offset by its centre, is where a ray finds it.
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(Vec3(0, 10, 0), Vec3::down(), hit));
  // The node is at y = 3, the centre offset adds 0.5 and half the height of 2 adds 1, which puts
  // the top at 4.5. No step has run since Boot, so the shape is already in the world by then.
  EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);

  world.Scene("Bad", R"({"objects": [{"name": "X", "components": [{"type": "RigidBody", "constraints": ["Fly"]}]}]})");
  // An unknown constraint name stops the boot with an error instead of being skipped, so a
  // misspelt name cannot leave a body silently unconstrained.
  EXPECT_THROW(engine().Boot("Bad"), engine::ContentError);
}

}  // namespace
}  // namespace physics_test
