#include "game/presentation/CameraController.h"

#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiPointer.h"

using engine::Vec3;

void CameraController::Awake() {
  defaultSmoothness_ = smoothness_;
  defaultRotationSmoothness_ = rotationSmoothness_;
  if (cameraInnerPivot_) {
    CameraStartPosition_ = cameraInnerPivot_->localPosition();
    CameraStartRotation_ = cameraInnerPivot_->localRotation();
  }
  // The camera backs away from walls, rocks and the ground, never from the
  // characters, pickups or hit volumes that move through the view.
  notPlayer_ = ~engine::LayerMask::GetMask({"Player", "Item", "Hitbox", "Hurtbox", "Titan"});
  Subject();
}

// The player may be created after the camera in the same load.
void CameraController::Start() { Subject(); }

CameraSubject* CameraController::Subject() {
  if (subjectComponent_) return subject_;
  subject_ = engine::FindFirstObjectOfType<CameraSubject>();
  if (!subject_) return nullptr;
  subjectComponent_ = dynamic_cast<engine::Component*>(subject_);
  subject_->DamageReceived().Subscribe(*this, [this](int) {
    if (Shaker* shaker = cameraShaker_.get())
      shaker->Shake(kShakeAmount, kShakeDuration, kShakeSmoothness, kShakeStillness);
  });
  return subject_;
}

void CameraController::SetPositionTarget(engine::Node* target, float smoothness) {
  if (target) {
    target_ = target;
    smoothness_ = smoothness;
    return;
  }
  CameraSubject* player = Subject();
  target_ = player ? &player->FollowedNode() : nullptr;
  smoothness_ = defaultSmoothness_;
}

void CameraController::SetLookAtTarget(engine::Node* target, float smoothness) {
  poleTarget_ = target;
  rotationSmoothness_ = target ? smoothness : defaultRotationSmoothness_;
}

void CameraController::LookAt(const Vec3& point, bool lerp) {
  const engine::Quat look = engine::Quat::LookRotation(point - node().position(), Vec3::up());
  finalRotation_ = look.eulerAngles();
  if (!lerp) node().rotation(look);
}

void CameraController::LookImmediately(const Vec3& forward) {
  finalRotation_ = engine::Quat::LookRotation(forward, Vec3::up()).eulerAngles();
}

void CameraController::Revive() {
  if (engine::Node* pivot = cameraInnerPivot_.get()) {
    pivot->localPosition(CameraStartPosition_);
    pivot->localRotation(CameraStartRotation_);
  }
}

void CameraController::Update() {
  if (engine::Node* pole = poleTarget_.get()) {
    LookAt(pole->position(), true);
    return;
  }
  CameraSubject* player = Subject();
  if (player && player->TakesFingerLook()) FingerLook();
}

void CameraController::FingerLook() {
  // A finger that came down on a button or panel is the UI's, not the view's.
  if (engine::Input::touchCount() < 1 || engine::UiTookPointer()) return;
  const engine::Camera* camera = cam_.get();
  const engine::Screen screen = camera ? engine::Screen(camera->pixelWidth(), camera->pixelHeight()) : engine::Screen();
  const engine::Vec2 delta = engine::Input::GetTouch(0).ScaledDelta(kReferenceWidth, kReferenceHeight, screen);
  finalRotation_.y += delta.x * sensitivity_;
  // Angles read back from a rotation lie in [0, 360): a look 10 degrees up reads
  // 350 and would clamp to the lowest pitch, so the pitch is taken about zero first.
  const float pitch = engine::Mathf::DeltaAngle(0.0f, finalRotation_.x);
  finalRotation_.x = engine::Mathf::Clamp(pitch - delta.y * sensitivity_, kMinPitch, kMaxPitch);
  finalRotation_.z = 0.0f;
}

void CameraController::FixedUpdate() {
  CameraSubject* player = Subject();
  if (player && player->LiesDead()) {
    WatchDeadPlayer(*player);
    return;
  }
  Follow(player);
}

void CameraController::WatchDeadPlayer(CameraSubject& player) {
  engine::Node* pivot = cameraInnerPivot_.get();
  if (!pivot) return;
  const float dt = engine::Time::fixedDeltaTime();
  if (!lastLookTransform_) {
    // Straight ahead at the player's distance, so the turn toward the body starts
    // from what the camera was looking at.
    const float distance = Vec3::Distance(player.FollowedNode().position(), pivot->position());
    lastLookTransform_ = pivot->position() + pivot->forward() * distance;
  }
  lastLookTransform_ = Vec3::SmoothDamp(*lastLookTransform_, player.WatchedWhenDead().position(), lastLookTransformVel_,
                                        kDeadLookSmoothTime, dt);
  pivot->LookAt(*lastLookTransform_, Vec3::up());
}

void CameraController::Follow(CameraSubject* player) {
  const float dt = engine::Time::fixedDeltaTime();
  engine::Node* followed = target_.get();
  if (!followed && player) followed = &player->FollowedNode();
  if (followed) {
    node().position(Vec3::SmoothDamp(node().position(), followed->position(), positionDampVel_, smoothness_, dt));
  }
  // A factor of 0 or less (rotationSmoothness 10 or more) leaves the rig where it is.
  const float ease = dt * (kRotationEaseBase - rotationSmoothness_);
  node().rotation(engine::Quat::Lerp(node().rotation(), engine::Quat::Euler(finalRotation_), ease));

  Vec3 flat = node().forward();
  flat.y = 0.0f;
  playerForwardDirection_ = flat.normalized();

  engine::Node* pivot = cameraInnerPivot_.get();
  if (!pivot) return;
  const Vec3 base = checkOcclusionActive_ ? OcclusionFreePosition() : CameraStartPosition_;
  pivot->localPosition(Vec3::SmoothDamp(pivot->localPosition(), base + Vec3{0.0f, 0.0f, zoom_}, localPositionSpeed_,
                                        kPivotSmoothTime, dt));
}

Vec3 CameraController::PointOnPivotLine(float a) const {
  const Vec3 close = CloseMarker_ ? CloseMarker_->localPosition() : CameraStartPosition_;
  return CameraStartPosition_ + (close - CameraStartPosition_) * a;
}

Vec3 CameraController::OcclusionFreePosition() {
  // A bisection on the line from the placed position (0) to the close marker (1):
  // a probe that touches something moves the camera closer, a free one farther.
  // It never reaches either end, which is what keeps it from hiding in a wall.
  engine::Node* marker = CloseMarker_.get();
  if (!marker) return CameraStartPosition_;
  const Vec3 markerWorld = marker->position();
  float lo = 0.0f, hi = 1.0f, a = 0.5f;
  for (int i = 0; i < kOcclusionProbes; ++i) {
    const Vec3 candidate = node().TransformPoint(PointOnPivotLine(a));
    const int hits =
        engine::Physics::OverlapCapsule(candidate, markerWorld, kOcclusionRadius, collisionResults_, notPlayer_);
    if (hits > 0) {
      lo += (hi - lo) * 0.5f;
    } else {
      hi -= (hi - lo) * 0.5f;
    }
    a = lo + (hi - lo) * 0.5f;
  }
  return PointOnPivotLine(a);
}
