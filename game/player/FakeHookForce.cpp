/*
 * The pull has constant length, multiplier_ * hookForce (4.6 at multiplier 2), and bypasses the
 * base envelope.
 */
#include "game/player/FakeHookForce.h"

engine::Vec3 FakeHookForce::CalculateForce() {
  const engine::SceneObject* body = body_.get();
  const engine::Node* target = target_.get();
  if (!body || !target) return engine::Vec3::zero();
  return (target->position() - body->node().position()).normalized() * (multiplier_ * hookForce);
}
