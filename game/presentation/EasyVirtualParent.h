#pragma once
// Makes an object follow a node through an invisible proxy child of that node, with
// optional position lag; with `physics` set it moves its rigid body in the physics
// step instead, so what it carries collides properly. The win and lose cameras use it.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
}

class EasyVirtualParent : public engine::Component {
 public:
  // Appended to the object's name to name its proxy.
  static constexpr const char* kCloneSuffix = "VP";
  // How strongly smoothness holds the position back, per second.
  static constexpr float kLagPerSecond = 5.0f;

  // Follows `parent` from now on through a fresh proxy; the previous proxy is destroyed.
  // An empty parent stops the following.
  void SetParent(engine::Node* parent);

  bool physics() const { return physics_; }
  void physics(bool value) { physics_ = value; }
  engine::Node* parent() const { return parent_.get(); }
  bool position() const { return position_; }
  void position(bool value) { position_ = value; }
  bool rotation() const { return rotation_; }
  void rotation(bool value) { rotation_ = value; }
  float smoothness() const { return smoothness_; }
  void smoothness(float value) { smoothness_ = value; }
  engine::Node* clone() const { return clone_.get(); }
  engine::RigidBody* body() const { return body_.get(); }

  void Awake() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Properties(engine::PropertyDeclaration<EasyVirtualParent>& s) {
    s.Add("physics", &EasyVirtualParent::physics_)
        .Add("parent", &EasyVirtualParent::parent_)
        .Add("position", &EasyVirtualParent::position_)
        .Add("rotation", &EasyVirtualParent::rotation_)
        .Add("smoothness", &EasyVirtualParent::smoothness_);
  }

 private:
  // The share of the gap to the proxy closed in a tick of `dt` seconds.
  float Factor(float dt) const;
  bool MovesBody() const { return physics_ && body_; }

  bool physics_ = false;
  engine::Ref<engine::Node> parent_;
  bool position_ = false;
  bool rotation_ = true;
  float smoothness_ = 0.0f;
  engine::Ref<engine::Node> clone_;
  engine::Ref<engine::RigidBody> body_;
};
