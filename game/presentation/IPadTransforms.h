#pragma once
// Adjusts one node for tablet-shaped screens, once, before its first frame: moves,
// turns, scales or re-anchors it as content says. On phone screens it does nothing.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

class IPadTransforms : public engine::Component {
 public:
  // The node changed: `target`, or this component's own node.
  engine::Node* target() const { return target_ ? target_.get() : &node(); }

  void Start() override;

  static void Properties(engine::PropertyDeclaration<IPadTransforms>& s) {
    s.Add("target", &IPadTransforms::target_)
        .Add("move", &IPadTransforms::move_)
        .Add("localMove", &IPadTransforms::localMove_)
        .Add("additiveMove", &IPadTransforms::additiveMove_)
        .Add("position", &IPadTransforms::position_)
        .Add("anchoredPosition", &IPadTransforms::anchoredPosition_)
        .Add("anchoredPositionValue", &IPadTransforms::anchoredPositionValue_)
        .Add("rotate", &IPadTransforms::rotate_)
        .Add("rotation", &IPadTransforms::rotation_)
        .Add("scale", &IPadTransforms::scale_)
        .Add("scaling", &IPadTransforms::scaling_);
  }

 private:
  engine::Ref<engine::Node> target_;
  bool move_ = false;
  bool localMove_ = false;  // only when move is off
  bool additiveMove_ = false;
  engine::Vec3 position_;
  bool anchoredPosition_ = false;
  engine::Vec3 anchoredPositionValue_;  // x and y
  bool rotate_ = false;
  engine::Vec3 rotation_;  // Euler degrees, world
  bool scale_ = false;
  engine::Vec3 scaling_ = engine::Vec3::one();
};
