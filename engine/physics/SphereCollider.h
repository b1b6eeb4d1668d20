#pragma once
// A sphere-shaped collider around `center`.

#include "engine/content/FieldSchema.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void radius(float value);

  static void Fields(FieldSchema<SphereCollider>& s) {
    s.Field("radius", &SphereCollider::radius_).Above(0)
        .Field("center", &SphereCollider::center_)
        .Field("isTrigger", &SphereCollider::isTrigger_);
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
