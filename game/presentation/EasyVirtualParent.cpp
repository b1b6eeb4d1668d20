/*
 * Follows a parent node by steering toward a proxy placed under it, so the node hierarchy works
 * out where the follower belongs as the parent moves and turns. SetParent builds the proxy; after
 * that either LateUpdate moves the node or FixedUpdate moves the rigid body, with MovesBody
 * deciding which. Position may lag behind the proxy, while rotation is copied outright.
 */
#include "game/presentation/EasyVirtualParent.h"

#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RigidBody.h"

void EasyVirtualParent::Awake() {
  if (engine::Node* p = parent_.get()) SetParent(p);
  if (physics_) {
    body_ = GetComponent<engine::RigidBody>();
    // Without a body there is nothing to move in the physics step; following the
    // node each frame keeps the object with its parent all the same.
    if (!body_) {
      engine::Log::Error("EasyVirtualParent on '" + sceneObject().name() +
                         "' is set to move its rigid body but has none; it moves its node instead");
    }
  }
}

void EasyVirtualParent::SetParent(engine::Node* parent) {
  parent_ = parent;
  if (engine::Node* old = clone_.get()) engine::Destroy(old->sceneObject());
  clone_.reset();
  if (!parent) return;
  engine::SceneObject& proxy = engine::EngineView::Current().CreateObject(sceneObject().name() + kCloneSuffix);
  // The proxy takes the follower's current pose before it goes under the parent, so the offset
  // between the two at this moment is the one held.
  proxy.node().SetPositionAndRotation(node().position(), node().rotation());
  proxy.node().SetParent(parent, true);
  clone_ = &proxy.node();
}

// Smoothness 0 gives 1, which reaches the proxy in one tick; smoothness 4 with a 0.02 s tick gives
// 1 - 5 * 4 * 0.02 = 0.6; from smoothness 10 at that tick the result is 0 and the position stays
// put.
float EasyVirtualParent::Factor(float dt) const {
  return engine::Mathf::Clamp01(1.0f - kLagPerSecond * smoothness_ * dt);
}

void EasyVirtualParent::LateUpdate() {
  if (MovesBody()) return;
  const engine::Node* target = clone_.get();
  if (!parent_ || !target) return;
  if (position_) {
    node().position(
        engine::Vec3::LerpUnclamped(node().position(), target->position(), Factor(engine::Time::deltaTime())));
  }
  if (rotation_) node().rotation(target->rotation());
}

void EasyVirtualParent::FixedUpdate() {
  if (!MovesBody()) return;
  const engine::Node* target = clone_.get();
  if (!parent_ || !target) return;
  engine::RigidBody& body = *body_;
  if (position_) {
    body.MovePosition(
        engine::Vec3::LerpUnclamped(body.position(), target->position(), Factor(engine::Time::deltaTime())));
  }
  if (rotation_) body.MoveRotation(target->rotation());
}

void EasyVirtualParent::OnDestroy() {
  // The proxy lives under someone else's node; it must not outlive the follower.
  if (engine::Node* c = clone_.get()) engine::Destroy(c->sceneObject());
}
