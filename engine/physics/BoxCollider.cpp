/*
 * Resizes the box, storing the new size before ShapeChanged runs.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::size(const Vec3& value) {
  size_ = value;
  ShapeChanged();
}

}  // namespace engine
