#pragma once
// A collider that strikes: when it touches a collider on an object named
// "Hurtbox" (the part of a body that can be struck) it reports the touch to
// whoever set its callback. Whether the touch hurts is the receiver's call, from
// IsActive; the hitbox itself judges nothing.

#include <functional>

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

namespace engine {
struct Collision;
class Collider;
}  // namespace engine

class Hitbox : public engine::Component {
 public:
  static constexpr const char* kHurtboxName = "Hurtbox";

  // The touch and this hitbox's own node.
  using HitCallback = std::function<void(const engine::Collision&, engine::Node&)>;

  void OnHitHurtbox(HitCallback callback) { OnHitHurtbox_ = std::move(callback); }
  bool IsActive() const { return IsActive_; }
  void IsActive(bool value) { IsActive_ = value; }

  void OnCollisionEnter(const engine::Collision& collision) override;
  // Weak spots are usually triggers: the touch is reported with one contact at
  // this hitbox, its normal pointing from the hurtbox toward it.
  void OnTriggerEnter(engine::Collider& other) override;

  static void Properties(engine::PropertyDeclaration<Hitbox>& p) {
    p.Add<bool>("IsActive", &Hitbox::IsActive, &Hitbox::IsActive);
  }

 private:
  HitCallback OnHitHurtbox_;
  bool IsActive_ = false;
};
