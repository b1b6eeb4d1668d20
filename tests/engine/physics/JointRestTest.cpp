// A joint keeps the rest pose and limits it connected with while colliders and
// bodies on either side come and go (the ragdoll switch toggles bone colliders).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::RigidBody;

// A door on a hinge about the vertical through its left edge, free to swing 30 degrees
// either way from where it was placed.
class JointRestTest : public PhysicsTest {
 protected:
  JointRestTest() {
    frame_ = &Box("Frame", Vec3(0, 2, 0), Vec3(0.1f, 0.1f, 0.1f));
    frame_->AddComponent<RigidBody>().isKinematic(true);
    door_ = &Box("Door", Vec3(1, 2, 0), Vec3(2, 2, 0.1f));
    handle_ = &door_->AddComponent<engine::SphereCollider>();
    handle_->radius(0.1f);
    handle_->center(Vec3(0.8f, 0, 0.1f));
    body_ = &door_->AddComponent<RigidBody>();
    body_->useGravity(false);
    hinge_ = &door_->AddComponent<engine::Joint>();
    hinge_->kind(engine::Joint::Kind::Hinge);
    hinge_->anchor(Vec3(-1, 0, 0));
    hinge_->axis(Vec3::up());
    hinge_->lowAngle(-30);
    hinge_->highAngle(30);
    hinge_->connectedBody(engine::Ref<RigidBody>(frame_->GetComponent<RigidBody>()));
    Steps(1);
  }
  // Pushes the door round the hinge for a while, lets it settle, and returns how far
  // it swung.
  float SwingAfterPushing(float spin) {
    for (int i = 0; i < 60; ++i) {
      body_->angularVelocity(Vec3(0, spin, 0));
      Steps(1);
    }
    body_->angularVelocity(Vec3{});
    Steps(20);
    return std::fabs(Vec3::SignedAngle(Vec3::right(), door_->node().right(), Vec3::up()));
  }

 public:
  engine::SceneObject* frame_ = nullptr;
  engine::SceneObject* door_ = nullptr;
  engine::SphereCollider* handle_ = nullptr;
  RigidBody* body_ = nullptr;
  engine::Joint* hinge_ = nullptr;
};

TEST_F(JointRestTest, TogglesOnEitherBodyKeepTheRestPoseAndLimits) {
  struct Case {
    std::string name;
    void (*toggle)(JointRestTest&, bool on);
  };
  const Case cases[] = {
      {"a collider on the door", [](JointRestTest& t, bool on) { t.handle_->enabled(on); }},
      {"the door's own box",
       [](JointRestTest& t, bool on) { t.door_->GetComponent<engine::BoxCollider>()->enabled(on); }},
      {"a collider on the frame",
       [](JointRestTest& t, bool on) { t.frame_->GetComponent<engine::BoxCollider>()->enabled(on); }},
      {"the door's body", [](JointRestTest& t, bool on) { t.body_->enabled(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(SwingAfterPushing(3), 20.0f);  // against the limit
    c.toggle(*this, false);
    Steps(1);
    c.toggle(*this, true);
    Steps(1);
    EXPECT_TRUE(hinge_->connected());
    // Still held 30 degrees from where the door was placed, not from where it was.
    EXPECT_LT(SwingAfterPushing(3), 36.0f);
    EXPECT_LT(SwingAfterPushing(-3), 36.0f);
    EXPECT_NEAR((door_->node().TransformPoint(Vec3(-1, 0, 0)) - Vec3(0, 2, 0)).magnitude(), 0.0f, 0.05f);
  }
}

TEST_F(JointRestTest, ChangingTheJointItselfTakesANewRest) {
  ASSERT_GT(SwingAfterPushing(3), 20.0f);
  hinge_->anchor(Vec3(-1, 0, 0));  // same hinge line, made again at the door's pose now
  Steps(1);
  EXPECT_GT(SwingAfterPushing(3), 45.0f);
}

}  // namespace
}  // namespace physics_test
