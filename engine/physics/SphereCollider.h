/*
 * Adds a radius to Collider and loads it together with the base's center_ and isTrigger_.
 * Properties names the fields themselves, so loading bypasses the radius setter and its
 * ShapeChanged call.
 */
#pragma once
// A sphere-shaped collider around `center`.

#include "engine/content/PropertyTable.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void radius(float value);

  static void Properties(PropertyDeclaration<SphereCollider>& s) {
    s.Add("radius", &SphereCollider::radius_)
        .Add("center", &SphereCollider::center_)
        .Add("isTrigger", &SphereCollider::isTrigger_);
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
