#pragma once
// A perspective view of the scene. Every enabled camera draws, lowest depth first,
// each clearing to its background colour; the main camera (the first enabled one
// marked main) is the one game code aims rays through.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/LiveComponents.h"
#include "engine/core/Layers.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"

namespace engine {

// A ray from the camera into the world: a start point and a unit direction.
struct ScreenRay {
  Vec3 origin;
  Vec3 direction;
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  static Camera* main();

  float fieldOfView() const { return fieldOfView_; }
  // The vertical angle the view is drawn with on the screen it has now: the field
  // of view, widened on a portrait screen as the render settings say.
  float drawnFieldOfView(float aspect) const;
  void fieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return nearClipPlane_; }
  void nearClipPlane(float v) { nearClipPlane_ = v; }
  float farClipPlane() const { return farClipPlane_; }
  void farClipPlane(float v) { farClipPlane_ = v; }
  const Color& backgroundColor() const { return backgroundColor_; }
  void backgroundColor(const Color& c) { backgroundColor_ = c; }
  bool isMain() const { return main_; }
  void isMain(bool value) { main_ = value; }
  float depth() const { return depth_; }
  void depth(float value) { depth_ = value; }
  LayerMask cullingMask() const { return cullingMask_; }
  void cullingMask(LayerMask mask) { cullingMask_ = mask; }

  // The screen in pixels: its engine's Screen (the window's drawable size when windowed).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;

  // Screen points are pixels with y up from the bottom; z is the distance in front
  // of the camera along its forward axis.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  ScreenRay ScreenPointToRay(const Vec3& screen) const;

  // A camera that follows something in the physics steps is drawn from where it is
  // at the frame's time, between its poses of the steps around it; rays, screen points
  // and code read its simulated pose.
  bool interpolate() const { return interpolate_; }
  void interpolate(bool value) {
    interpolate_ = value;
    if (isActiveAndEnabled()) drawnBetweenSteps_.Set(&node(), value);
  }

  void OnEnable() override {
    liveComponents().Add(this);
    drawnBetweenSteps_.Set(&node(), interpolate_);
  }
  void OnDisable() override {
    liveComponents().Remove(this);
    drawnBetweenSteps_.Set(nullptr, false);
  }

  static void Properties(PropertyDeclaration<Camera>& s) {
    s.Add("fieldOfView", &Camera::fieldOfView_).Above(0).AtMost(179)
        .Add("nearClipPlane", &Camera::nearClipPlane_).Above(0)
        .Add("farClipPlane", &Camera::farClipPlane_).Above(0)
        .Add("backgroundColor", &Camera::backgroundColor_)
        .Add("main", &Camera::main_)
        .Add("depth", &Camera::depth_)
        .Add("cullingMask", &Camera::cullingMask_)
        .Add("interpolate", &Camera::interpolate_)
        .Check([](const Camera& c) -> std::string {
          return c.nearClipPlane_ < c.farClipPlane_ ? "" : "nearClipPlane must be less than farClipPlane";
        });
  }

 private:
  float fieldOfView_ = 60.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
  bool main_ = false;
  float depth_ = 0.0f;
  LayerMask cullingMask_ = LayerMask::All();
  bool interpolate_ = true;
  InterpolatedNode drawnBetweenSteps_;
};

}  // namespace engine
