/*
 * Changes a capsule's radius, length or axis, calling ShapeChanged after each store, even for an
 * equal value.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::radius(float value) {
  radius_ = value;
  ShapeChanged();
}

void CapsuleCollider::height(float value) {
  height_ = value;
  ShapeChanged();
}

void CapsuleCollider::direction(int value) {
  direction_ = value;
  ShapeChanged();
}

}  // namespace engine
