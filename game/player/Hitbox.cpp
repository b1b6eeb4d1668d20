/*
 * Solid and trigger contacts pass the same checks, the other object's name and a callback being
 * set, and end in the same callback.
 */
#include "game/player/Hitbox.h"

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

void Hitbox::OnCollisionEnter(const engine::Collision& collision) {
  const engine::Collider* other = collision.collider.get();
  if (!other || other->sceneObject().name() != kHurtboxName || !OnHitHurtbox_) return;
  OnHitHurtbox_(collision, node());
}

void Hitbox::OnTriggerEnter(engine::Collider& other) {
  if (other.sceneObject().name() != kHurtboxName || !OnHitHurtbox_) return;
  // A trigger brings a collider but no contact, so one is built here to give the receiver the same
  // form for both paths. It is a local, gone once this method returns.
  engine::Collision touch;
  touch.collider = &other;
  touch.node = &other.node();
  touch.rigidbody = other.attachedRigidbody();
  touch.contactCount = 1;
  touch.contacts[0].point = node().position();
  touch.contacts[0].normal = (node().position() - other.node().position()).normalized();
  OnHitHurtbox_(touch, node());
}
