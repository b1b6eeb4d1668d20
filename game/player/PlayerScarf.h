#pragma once
// Makes a chain of rigid bodies (the scarf on the character) trail behind a node: every
// physics step each link is pushed against the node's latest movement, the links
// nearest the attached end hardest. The links and their joints are ordinary physics
// objects of the scene; this only adds the trailing push.

#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RigidBody.h"

class PlayerScarf : public engine::Component {
 public:
  // The node's movement counts for at most this far per step.
  static constexpr float kMaxMovement = 0.5f;
  // Link i of n weighs influence × (1 − clamp(i ÷ n, kMinLinkShare, 1)).
  static constexpr float kMinLinkShare = 0.1f;

  static void Properties(engine::PropertyDeclaration<PlayerScarf>& s) {
    s.Add("parts", &PlayerScarf::parts_)
        .Add("transformTarget", &PlayerScarf::transformTarget_)
        .Add("influence", &PlayerScarf::influence_)
        .Add("lastPosition", &PlayerScarf::lastPosition_);
  }

  // The push weight of link `index` out of `count`.
  static float LinkWeight(float influence, int index, int count);

  void Start() override;
  void FixedUpdate() override;

  // The links, from the attached end outward.
  const std::vector<engine::Ref<engine::RigidBody>>& parts() const { return parts_; }
  void parts(std::vector<engine::Ref<engine::RigidBody>> value) { parts_ = std::move(value); }
  // The node whose movement the links react to.
  const engine::Ref<engine::Node>& transformTarget() const { return transformTarget_; }
  void transformTarget(engine::Ref<engine::Node> value) { transformTarget_ = std::move(value); }
  float influence() const { return influence_; }
  void influence(float value) { influence_ = value; }
  // transformTarget's position at the previous step (zero before the first).
  const engine::Vec3& lastPosition() const { return lastPosition_; }
  void lastPosition(const engine::Vec3& value) { lastPosition_ = value; }

 private:
  std::vector<engine::Ref<engine::RigidBody>> parts_;
  engine::Ref<engine::Node> transformTarget_;
  float influence_ = 0.0f;
  engine::Vec3 lastPosition_;
};
