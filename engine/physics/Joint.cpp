/*
 * Enabling registers the joint with the engine's physics world, disabling or destroying takes it
 * out, and each setter here stores its value, then reconnects.
 */
#include "engine/physics/Joint.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() {
  if (world_) world_->Unregister(*this);
}

void Joint::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(sceneObject().engine())) w->Register(*this);
}

void Joint::OnDisable() {
  if (world_) world_->Unregister(*this);
}

void Joint::Reconnect() {
  // Cleared even while unconnected, so the next connection takes a new rest pose.
  hasRest_ = false;
  if (!world_ || (!state_ && !pending_)) return;
  // Kept in a local, so Register does not rely on world_ after Unregister.
  PhysicsWorld* w = world_;
  w->Unregister(*this);
  w->Register(*this);
}

void Joint::kind(Kind value) {
  kind_ = value;
  Reconnect();
}

void Joint::connectedBody(Ref<RigidBody> value) {
  connectedBody_ = std::move(value);
  Reconnect();
}

void Joint::anchor(const Vec3& value) {
  anchor_ = value;
  Reconnect();
}

void Joint::axis(const Vec3& value) {
  axis_ = value;
  Reconnect();
}

void Joint::swingAxis(const Vec3& value) {
  swingAxis_ = value;
  Reconnect();
}

}  // namespace engine
