/*
 * Stores a new radius, then reports it to the base through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::radius(float value) {
  radius_ = value;
  ShapeChanged();
}

}  // namespace engine
