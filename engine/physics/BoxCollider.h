#pragma once
// A box-shaped collider: `size` is the full extent along the node's local axes.

#include "engine/content/PropertyTable.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void size(const Vec3& value);

  static void Properties(PropertyDeclaration<BoxCollider>& s) {
    s.Add("size", &BoxCollider::size_).Add("center", &BoxCollider::center_).Add("isTrigger", &BoxCollider::isTrigger_);
  }

 private:
  Vec3 size_ = Vec3::one();
};

}  // namespace engine
