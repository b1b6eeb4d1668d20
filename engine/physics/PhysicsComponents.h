#pragma once
// Makes the physics components known to the content loader.

namespace engine {

class ComponentRegistry;

// BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, RigidBody, Joint,
// CharacterController.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
