#pragma once
// Turns its object to face a camera (the main one unless content names another),
// optionally only about the vertical so that labels and sprites stay upright.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class LookAtCamera : public engine::Component {
 public:
  engine::Camera* target() const { return target_.get(); }
  void target(engine::Camera* value) { target_ = value; }
  bool ignoreHeight() const { return ignoreHeight_; }
  void ignoreHeight(bool value) { ignoreHeight_ = value; }

  void Awake() override;
  void LateUpdate() override;

  static void Properties(engine::PropertyDeclaration<LookAtCamera>& s) {
    s.Add("target", &LookAtCamera::target_).Add("ignoreHeight", &LookAtCamera::ignoreHeight_);
  }

 private:
  engine::Ref<engine::Camera> target_;
  bool ignoreHeight_ = false;
};
