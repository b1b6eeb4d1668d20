#pragma once
// Makes an object follow another node as if it were that node's child, without
// being re-parented (the object keeps its own place in the hierarchy).

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

class VirtualParent : public engine::Component {
 public:
  engine::Node* parent() const { return parent_.get(); }
  void parent(engine::Node* value) { parent_ = value; }
  // The offset to the parent at creation, in the object's own axes.
  const engine::Vec3& localPosition() const { return localPosition_; }
  // The object's rotation relative to the parent's at creation.
  const engine::Quat& localRotation() const { return localRotation_; }

  void Awake() override;
  void LateUpdate() override;

  static void Properties(engine::PropertyDeclaration<VirtualParent>& s) { s.Add("parent", &VirtualParent::parent_); }

 private:
  engine::Ref<engine::Node> parent_;
  engine::Vec3 localPosition_;
  engine::Quat localRotation_;
};
