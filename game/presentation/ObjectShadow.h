#pragma once
// Keeps a blob shadow on the ground under an object, shrinking as the object rises
// and holding its own world rotation whatever its parent does.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

class ObjectShadow : public engine::Component {
 public:
  // How far below the source the ground is looked for.
  static constexpr float kGroundSearchDistance = 100.0f;
  // Lifts the shadow off the ground so it does not flicker into it.
  static constexpr float kGroundOffset = 0.02f;
  // Scale lost per unit of rise and per unit of scaleFactor.
  static constexpr float kShrinkPerRise = 0.1f;
  static constexpr float kMinimumScale = 0.1f;

  engine::Node* sourceObject() const { return sourceObject_.get(); }
  void sourceObject(engine::Node* value) { sourceObject_ = value; }
  engine::Node* shadow() const { return shadow_.get(); }
  void shadow(engine::Node* value) { shadow_ = value; }
  float scaleFactor() const { return scaleFactor_; }
  void scaleFactor(float value) { scaleFactor_ = value; }
  engine::LayerMask shadowMask() const { return shadowMask_; }
  void shadowMask(engine::LayerMask value) { shadowMask_ = value; }
  float originHeight() const { return originHeight_; }
  float originScale() const { return originScale_; }
  const engine::Vec3& originLocalPosition() const { return originLocalPosition_; }
  const engine::Quat& originRotation() const { return originRotation_; }

  void Awake() override;
  void LateUpdate() override;

  static void Properties(engine::PropertyDeclaration<ObjectShadow>& s) {
    s.Add("sourceObject", &ObjectShadow::sourceObject_)
        .Add("shadow", &ObjectShadow::shadow_)
        .Add("scaleFactor", &ObjectShadow::scaleFactor_)
        .Add("shadowMask", &ObjectShadow::shadowMask_);
  }

 private:
  engine::Ref<engine::Node> sourceObject_;
  engine::Ref<engine::Node> shadow_;
  float scaleFactor_ = 1.0f;
  engine::LayerMask shadowMask_;
  float originHeight_ = 0.0f;
  float originScale_ = 1.0f;
  engine::Vec3 originLocalPosition_;
  engine::Quat originRotation_;
};
