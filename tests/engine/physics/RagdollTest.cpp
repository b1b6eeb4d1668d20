// A character's ragdoll is plain components on its bones: a rigid body and a
// collider per bone, and joints to the parent bone's body. Animated, the bodies are
// kinematic and follow the bones the Animator poses; switched over, they fall as one
// linked body and write the bones' poses; switched back, the animation takes over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Quat;
using engine::RigidBody;

// A small walker standing at (3, 0, 2), turned to face +x: hips, a spine leaning
// 30 degrees (its animated pose), a head, and two legs. Every bone's pose is keyed,
// as an imported clip keys them.
constexpr const char* kWalker = R"({"objects": [
  {"name": "Walker", "position": [3, 0, 2], "rotation": [0, 90, 0], "components": [
    {"type": "Animator", "controller": {"states": [{"name": "Pose", "clip": {"length": 1, "curves": [
      {"property": "Hips:Node.localPosition", "keys": [{"time": 0, "value": [0, 1, 0]}]},
      {"property": "Hips:Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]},
      {"property": "Hips/Spine:Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 30]}]},
      {"property": "Hips/Spine/Head:Node.localRotation", "keys": [{"time": 0, "value": [10, 0, 0]}]},
      {"property": "Hips/LegL:Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]},
      {"property": "Hips/LegR:Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}}]}},
    {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0]}],
   "children": [
    {"name": "Hips", "position": [0, 1, 0], "components": [
      {"type": "RigidBody", "isKinematic": true, "mass": 4},
      {"type": "CapsuleCollider", "radius": 0.15, "height": 0.4, "direction": 0}],
     "children": [
      {"name": "Spine", "position": [0, 0.15, 0], "components": [
        {"type": "RigidBody", "isKinematic": true, "mass": 3},
        {"type": "CapsuleCollider", "radius": 0.12, "height": 0.5, "center": [0, 0.25, 0]},
        {"type": "Joint", "kind": "ConeTwist", "connectedBody": "Walker/Hips", "axis": [0, 1, 0],
         "swing1": 40, "swing2": 40, "twist": 20}],
       "children": [
        {"name": "Head", "position": [0, 0.55, 0], "components": [
          {"type": "RigidBody", "isKinematic": true, "mass": 1},
          {"type": "SphereCollider", "radius": 0.12, "center": [0, 0.12, 0]},
          {"type": "Joint", "kind": "ConeTwist", "connectedBody": "Walker/Hips/Spine", "axis": [0, 1, 0]}]}]},
      {"name": "LegL", "position": [-0.12, -0.1, 0], "components": [
        {"type": "RigidBody", "isKinematic": true, "mass": 2},
        {"type": "CapsuleCollider", "radius": 0.07, "height": 0.8, "center": [0, -0.45, 0]},
        {"type": "Joint", "kind": "ConeTwist", "connectedBody": "Walker/Hips", "axis": [0, -1, 0]}]},
      {"name": "LegR", "position": [0.12, -0.1, 0], "components": [
        {"type": "RigidBody", "isKinematic": true, "mass": 2},
        {"type": "CapsuleCollider", "radius": 0.07, "height": 0.8, "center": [0, -0.45, 0]},
        {"type": "Joint", "kind": "Hinge", "connectedBody": "Walker/Hips", "axis": [1, 0, 0],
         "lowAngle": -80, "highAngle": 10}]}]}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]}
]})";

struct Bone {
  std::string path;
  std::string parent;  // "" for the root bone
};
const Bone kBones[] = {{"Hips", ""},
                       {"Hips/Spine", "Hips"},
                       {"Hips/Spine/Head", "Hips/Spine"},
                       {"Hips/LegL", "Hips"},
                       {"Hips/LegR", "Hips"}};

class RagdollTest : public PhysicsTest {
 protected:
  RagdollTest() {
    engine::RegisterAnimationComponents(world.registry());
    world.Scene("Walk", kWalker);
    engine().Boot("Walk");
    walker_ = engine().FindObject("Walker");
    animator_ = walker_->GetComponent<engine::Animator>();
    solid_ = walker_->GetComponent<engine::CapsuleCollider>();
  }

  engine::Node& NodeOf(const std::string& bone) { return *walker_->node().Find(bone); }
  RigidBody& BodyOf(const std::string& bone) { return *NodeOf(bone).sceneObject().GetComponent<RigidBody>(); }

  // The game's switch: bodies kinematic while animated, the solid collider only then,
  // a velocity change on one bone when going limp, the Animator only while animated.
  void ToggleRagdoll(bool ragdoll, const std::string& pushed = "Hips", const Vec3& push = Vec3{}) {
    for (const Bone& b : kBones) BodyOf(b.path).isKinematic(!ragdoll);
    solid_->enabled(!ragdoll);
    if (ragdoll) BodyOf(pushed).AddForce(push, engine::ForceMode::VelocityChange);
    animator_->enabled(!ragdoll);
  }

  // Each bone's body where its node is, in the world.
  void ExpectBodiesOnTheirBones(float tolerance) {
    for (const Bone& b : kBones) {
      SCOPED_TRACE(b.path);
      EXPECT_LT((BodyOf(b.path).position() - NodeOf(b.path).position()).magnitude(), tolerance);
      EXPECT_LT(Quat::Angle(BodyOf(b.path).rotation(), NodeOf(b.path).rotation()), 1.0f);
    }
  }

  // How far each linked bone sits from its parent bone's origin.
  std::vector<float> LinkLengths() {
    std::vector<float> lengths;
    for (const Bone& b : kBones) {
      if (b.parent.empty()) continue;
      lengths.push_back((NodeOf(b.path).position() - NodeOf(b.parent).position()).magnitude());
    }
    return lengths;
  }

  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  std::vector<Pose> WorldPoses() {
    std::vector<Pose> poses;
    for (const Bone& b : kBones) poses.push_back({NodeOf(b.path).position(), NodeOf(b.path).rotation()});
    return poses;
  }

  engine::SceneObject* walker_ = nullptr;
  engine::Animator* animator_ = nullptr;
  engine::CapsuleCollider* solid_ = nullptr;
};

TEST_F(RagdollTest, AnimatedBodiesFollowTheirBonesWorldPoses) {
  Steps(3);
  // The spine's body leans with its animated bone inside the turned walker.
  ExpectBodiesOnTheirBones(1e-3f);
  const Quat spine = BodyOf("Hips/Spine").rotation();
  EXPECT_LT(Quat::Angle(spine, Quat::Euler(Vec3(0, 90, 0)) * Quat::Euler(Vec3(0, 0, 30))), 0.5f);

  // The walker moves and turns: the bodies deep in it come along at the next step.
  walker_->node().position(Vec3(-4, 0, 6));
  walker_->node().rotation(Quat::Euler(Vec3(0, -45, 0)));
  Steps(1);
  ExpectBodiesOnTheirBones(1e-3f);
  for (const Bone& b : kBones) EXPECT_TRUE(BodyOf(b.path).isKinematic());
  EXPECT_EQ(physics.jointCount(), 4);  // the joints hold between kinematic bodies too
}

TEST_F(RagdollTest, LimpBodiesFallToTheGroundAndTheJointsHoldTheLimbs) {
  Steps(3);
  const std::vector<float> rest = LinkLengths();
  ToggleRagdoll(true, "Hips", Vec3(0, 0, 1.5f));
  float worstStretch = 0;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    const std::vector<float> now = LinkLengths();
    for (size_t k = 0; k < rest.size(); ++k) worstStretch = std::max(worstStretch, std::fabs(now[k] - rest[k]));
  }
  EXPECT_LT(worstStretch, 0.05f);  // a few centimetres as it lands, never apart
  // Down on the ground, above it, and the bones are where the simulation put them.
  EXPECT_LT(NodeOf("Hips").position().y, 0.4f);
  for (const Bone& b : kBones) {
    SCOPED_TRACE(b.path);
    EXPECT_GT(NodeOf(b.path).position().y, 0.0f);
    EXPECT_LT(BodyOf(b.path).velocity().magnitude(), 0.1f);
  }
  ExpectBodiesOnTheirBones(1e-3f);
  // The hips' push threw it forward in the world (+z), not along the walker's facing.
  EXPECT_GT(NodeOf("Hips").position().z, 2.2f);
}

TEST_F(RagdollTest, APushOnTheSwitchingFrameIsTheBonesNewVelocityWhateverItsMass) {
  Steps(3);
  const Vec3 push(0, 2, 6);
  ToggleRagdoll(true, "Hips/Spine", push);
  EXPECT_LT((BodyOf("Hips/Spine").velocity() - push).magnitude(), 1e-4f);
  EXPECT_LT(BodyOf("Hips").velocity().magnitude(), 1e-4f);
  const Vec3 before = NodeOf("Hips/Spine").position();
  Steps(1);
  // The bone moves off along the push at once, dragging its neighbours through the joints.
  EXPECT_GT(NodeOf("Hips/Spine").position().z - before.z, 0.02f);
  Steps(10);
  EXPECT_GT(NodeOf("Hips").position().z, 2.1f);
}

TEST_F(RagdollTest, SwitchedBackTheBonesTakeTheAnimatedPoseAndTheBodiesFollowIt) {
  Steps(3);
  const std::vector<Pose> animated = WorldPoses();
  ToggleRagdoll(true, "Hips", Vec3(1, 0, 1));
  Steps(100);
  ASSERT_LT(NodeOf("Hips").position().y, 0.5f);
  ToggleRagdoll(false);
  Steps(1);
  // They jump back to the animation, rather than sweep up from the ground at speed
  // and bat away whatever lies in the way.
  for (const Bone& b : kBones) EXPECT_LT(BodyOf(b.path).velocity().magnitude(), 0.1f) << b.path;
  Steps(1);
  const std::vector<Pose> back = WorldPoses();
  for (size_t i = 0; i < animated.size(); ++i) {
    SCOPED_TRACE(kBones[i].path);
    EXPECT_LT((back[i].position - animated[i].position).magnitude(), 1e-3f);
    EXPECT_LT(Quat::Angle(back[i].rotation, animated[i].rotation), 0.5f);
    EXPECT_TRUE(BodyOf(kBones[i].path).isKinematic());
  }
  ExpectBodiesOnTheirBones(1e-3f);
  EXPECT_EQ(physics.jointCount(), 4);
  // Animated again: the bodies go where the walker goes.
  walker_->node().position(Vec3(0, 0, 0));
  Steps(1);
  ExpectBodiesOnTheirBones(1e-3f);
}

}  // namespace
}  // namespace physics_test
