#pragma once
// A capsule-shaped collider: `height` is the whole length, caps included, along the
// local axis `direction` (0 = x, 1 = y, 2 = z).

#include "engine/content/PropertyTable.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void radius(float value);
  float height() const { return height_; }
  void height(float value);
  int direction() const { return direction_; }
  void direction(int value);

  static void Properties(PropertyDeclaration<CapsuleCollider>& s) {
    s.Add("radius", &CapsuleCollider::radius_)
        .Add("height", &CapsuleCollider::height_)
        .Add("direction", &CapsuleCollider::direction_)
        .Add("center", &CapsuleCollider::center_)
        .Add("isTrigger", &CapsuleCollider::isTrigger_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
