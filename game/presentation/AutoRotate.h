#pragma once
// Spins its object at a constant rate about the chosen world axes (coins, pick-ups,
// decorations).

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

class AutoRotate : public engine::Component {
 public:
  // Degrees per second about each chosen axis.
  float Speed() const { return Speed_; }
  void Speed(float value) { Speed_ = value; }
  bool RotateOnX() const { return RotateOnX_; }
  void RotateOnX(bool value) { RotateOnX_ = value; }
  bool RotateOnY() const { return RotateOnY_; }
  void RotateOnY(bool value) { RotateOnY_ = value; }
  bool RotateOnZ() const { return RotateOnZ_; }
  void RotateOnZ(bool value) { RotateOnZ_ = value; }

  void Update() override;

  static void Properties(engine::PropertyDeclaration<AutoRotate>& s) {
    s.Add("Speed", &AutoRotate::Speed_)
        .Add("RotateOnX", &AutoRotate::RotateOnX_)
        .Add("RotateOnY", &AutoRotate::RotateOnY_)
        .Add("RotateOnZ", &AutoRotate::RotateOnZ_);
  }

 private:
  float Speed_ = 5.0f;
  bool RotateOnX_ = true;
  bool RotateOnY_ = true;
  bool RotateOnZ_ = true;
};
