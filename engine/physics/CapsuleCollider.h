#pragma once
// A capsule-shaped collider: `height` is the whole length, caps included, along the
// local axis `direction` (0 = x, 1 = y, 2 = z).

#include "engine/content/FieldSchema.h"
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

  static void Fields(FieldSchema<CapsuleCollider>& s) {
    s.Field("radius", &CapsuleCollider::radius_).Above(0)
        .Field("height", &CapsuleCollider::height_).Above(0)
        .Field("direction", &CapsuleCollider::direction_).Between(0, 2)  // x, y, z
        .Field("center", &CapsuleCollider::center_)
        .Field("isTrigger", &CapsuleCollider::isTrigger_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
