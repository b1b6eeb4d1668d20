/*
 * Supplies the fixture behind the physics tests: it owns an engine, adds a physics world to it and
 * registers the physics component types before a test body runs. The builders stack: Object places
 * and layers a node, Box and Ball add a collider on top, and Ball also adds a body, so what Box
 * and Ground return stays static until a test adds a RigidBody. A test builds its objects, calls
 * Steps to run frames, then reads nodes, queries or a ContactLog it attached beforehand.
 */
#pragma once
// A real engine with a real Bullet world, stepped one physics step per frame, and
// small builders for the shapes the physics tests use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

using engine::Vec3;

// Writes down every contact its object is told about.
class ContactLog : public engine::Component {
 public:
  std::vector<engine::Collision> collisions;
  std::vector<engine::Ref<engine::Collider>> triggers;
  std::vector<engine::ControllerColliderHit> controllerHits;
  void OnCollisionEnter(const engine::Collision& c) override { collisions.push_back(c); }
  void OnTriggerEnter(engine::Collider& other) override { triggers.emplace_back(&other); }
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override { controllerHits.push_back(hit); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Fifty steps make one simulated second, so Steps(150) covers three seconds.
  static constexpr float kStep = 0.02f;

  PhysicsTest() : physics(engine::PhysicsWorld::AddTo(world.engine())) {
    engine::RegisterPhysicsComponents(world.registry());
  }

  engine::Engine& engine() { return world.engine(); }
  // One frame of exactly one physics step.
  void Steps(int n) { world.Step(n, kStep); }

  engine::SceneObject& Object(const std::string& name, const Vec3& position, const std::string& layer = "Default") {
    auto& o = engine().CreateObject(name);
    o.node().position(position);
    o.layer(engine::Layers::NameToLayer(layer));
    return o;
  }
  engine::SceneObject& Box(const std::string& name, const Vec3& position, const Vec3& size,
                           const std::string& layer = "Default") {
    auto& o = Object(name, position, layer);
    o.AddComponent<engine::BoxCollider>().size(size);
    return o;
  }
  // A static floor whose top is at y = 0.
  engine::SceneObject& Ground(const std::string& layer = "Default") {
    // The box is centred on its node, so a height of 1 at y = -0.5 spans -1 to 0. It reaches 20
    // units from the origin along x and z.
    return Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), layer);
  }
  engine::SceneObject& Ball(const std::string& name, const Vec3& position, float radius = 0.5f, float mass = 1.0f,
                            const std::string& layer = "Default") {
    auto& o = Object(name, position, layer);
    o.AddComponent<engine::SphereCollider>().radius(radius);
    o.AddComponent<engine::RigidBody>().mass(mass);
    return o;
  }

  // Must stay declared above physics: members are initialised in declaration order, and physics is
  // bound to what AddTo returns for world.engine().
  testing_support::TestWorld world;
  engine::PhysicsWorld& physics;
};

}  // namespace physics_test
