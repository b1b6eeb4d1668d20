#pragma once
// The level's follow camera. A rig of three nodes: this object follows a position
// target and turns toward `finalRotation`; the inner pivot below it carries the
// camera and slides on the line from its placed (farthest) position toward the
// close marker so that nothing stands between camera and player. The finger steers
// the goal orientation; a look-at target overrides it; while the player lies dead
// the rig stops and the camera only turns to watch the body. Damage shakes it.

#include <array>
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/presentation/CameraSubject.h"
#include "game/presentation/Shaker.h"

class CameraController : public engine::Component {
 public:
  // The pitch the finger may reach: 60 degrees up, 40 down (positive looks down).
  static constexpr float kMinPitch = -60.0f;
  static constexpr float kMaxPitch = 40.0f;
  // The turn eases by step length x (this − rotationSmoothness) per step.
  static constexpr float kRotationEaseBase = 10.0f;
  static constexpr float kPivotSmoothTime = 0.05f;
  static constexpr float kDeadLookSmoothTime = 0.1f;
  static constexpr int kOcclusionProbes = 10;
  static constexpr float kOcclusionRadius = 1.0f;
  static constexpr int kOcclusionResults = 20;
  // The damage shake: amount, duration, smoothness, stillness.
  static constexpr float kShakeAmount = 0.7f;
  static constexpr float kShakeDuration = 0.3f;
  static constexpr float kShakeSmoothness = 0.3f;
  static constexpr float kShakeStillness = 0.5f;
  // The touch movement is measured as on a screen of this size, so a swipe across
  // the screen turns the view as far on every phone.
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  // --- what other code drives ---
  // With a target, follow it with that smooth time; with none, follow the player
  // with `defaultSmoothness`.
  void SetPositionTarget(engine::Node* target, float smoothness);
  // A target freezes the finger look and turns the rig toward it each frame;
  // none gives the finger back and restores `defaultRotationSmoothness`.
  void SetLookAtTarget(engine::Node* target, float smoothness);
  // Aims the goal orientation from the rig toward `point`; without `lerp` the rig
  // turns there at once.
  void LookAt(const engine::Vec3& point, bool lerp);
  // Aims the goal orientation along `forward`; the rig still eases toward it.
  void LookImmediately(const engine::Vec3& forward);
  // Puts the inner pivot back where it was placed.
  void Revive();

  engine::Node* target() const { return target_.get(); }
  float sensitivity() const { return sensitivity_; }
  void sensitivity(float v) { sensitivity_ = v; }
  float smoothness() const { return smoothness_; }
  void smoothness(float v) { smoothness_ = v; }
  float rotationSmoothness() const { return rotationSmoothness_; }
  void rotationSmoothness(float v) { rotationSmoothness_ = v; }
  float zoom() const { return zoom_; }
  void zoom(float v) { zoom_ = v; }
  bool checkOcclusionActive() const { return checkOcclusionActive_; }
  void checkOcclusionActive(bool v) { checkOcclusionActive_ = v; }
  engine::Camera* cam() const { return cam_.get(); }
  const engine::Vec3& finalRotation() const { return finalRotation_; }
  void finalRotation(const engine::Vec3& v) { finalRotation_ = v; }
  // The rig's forward on the ground plane; the player's movement is relative to it.
  engine::Vec3 playerForwardRelative() const { return playerForwardDirection_; }
  float defaultSmoothness() const { return defaultSmoothness_; }
  float defaultRotationSmoothness() const { return defaultRotationSmoothness_; }
  engine::Node* CloseMarker() const { return CloseMarker_.get(); }
  Shaker* cameraShaker() const { return cameraShaker_.get(); }
  engine::Node* cameraInnerPivot() const { return cameraInnerPivot_.get(); }
  const engine::Vec3& CameraStartPosition() const { return CameraStartPosition_; }
  const engine::Quat& CameraStartRotation() const { return CameraStartRotation_; }
  engine::Animator* cameraAnimator() const { return cameraAnimator_.get(); }
  engine::LayerMask notPlayer() const { return notPlayer_; }
  engine::Node* poleTarget() const { return poleTarget_.get(); }
  const std::optional<engine::Vec3>& lastLookTransform() const { return lastLookTransform_; }

  // The inner pivot's local position that the occlusion search finds now: the
  // farthest free point on the line from the placed position to the close marker.
  engine::Vec3 OcclusionFreePosition();

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  static void Properties(engine::PropertyDeclaration<CameraController>& s) {
    s.Add("target", &CameraController::target_)
        .Add("sensitivity", &CameraController::sensitivity_)
        .Add("smoothness", &CameraController::smoothness_)
        .AtLeast(0)
        .Add("rotationSmoothness", &CameraController::rotationSmoothness_)
        .Add<float>("zoom", &CameraController::zoom, &CameraController::zoom)
        .Probe()
        .Add("checkOcclusionActive", &CameraController::checkOcclusionActive_)
        .Add("cam", &CameraController::cam_)
        .Add<engine::Vec3>("finalRotation", &CameraController::finalRotation, &CameraController::finalRotation)
        .Probe()
        .Add<engine::Vec3>("playerForwardRelative", &CameraController::playerForwardRelative)
        .ReadOnly()
        .Add<float>("defaultSmoothness", &CameraController::defaultSmoothness)
        .ReadOnly()
        .Add<float>("defaultRotationSmoothness", &CameraController::defaultRotationSmoothness)
        .ReadOnly()
        .Add("CloseMarker", &CameraController::CloseMarker_)
        .Add("cameraShaker", &CameraController::cameraShaker_)
        .Add("cameraInnerPivot", &CameraController::cameraInnerPivot_)
        .Add("cameraAnimator", &CameraController::cameraAnimator_);
  }

 private:
  // The character followed, once it exists; subscribes to its damage the first
  // time it is found.
  CameraSubject* Subject();
  void FingerLook();
  void WatchDeadPlayer(CameraSubject& player);
  void Follow(CameraSubject* player);
  engine::Vec3 PointOnPivotLine(float a) const;

  engine::Ref<engine::Node> target_;
  float sensitivity_ = 0.1f;
  float smoothness_ = 0.2f;
  float rotationSmoothness_ = 0.0f;
  float zoom_ = 0.0f;
  bool checkOcclusionActive_ = true;
  engine::Ref<engine::Camera> cam_;
  engine::Vec3 finalRotation_;
  engine::Vec3 playerForwardDirection_;
  float defaultSmoothness_ = 0.0f;
  float defaultRotationSmoothness_ = 0.0f;
  engine::Ref<engine::Node> CloseMarker_;
  engine::Ref<Shaker> cameraShaker_;
  engine::Ref<engine::Node> cameraInnerPivot_;
  engine::Vec3 CameraStartPosition_;
  engine::Quat CameraStartRotation_;
  engine::Ref<engine::Animator> cameraAnimator_;
  engine::LayerMask notPlayer_ = engine::LayerMask::All();
  engine::Ref<engine::Node> poleTarget_;
  engine::Vec3 positionDampVel_;
  std::array<engine::Ref<engine::Collider>, kOcclusionResults> collisionResults_;
  engine::Vec3 localPositionSpeed_;
  std::optional<engine::Vec3> lastLookTransform_;
  engine::Vec3 lastLookTransformVel_;

  // The subject is a plain pointer kept only while the component behind it lives.
  engine::Ref<engine::Component> subjectComponent_;
  CameraSubject* subject_ = nullptr;
};
