#include "game/player/PlayerController.h"

#include <limits>

#include "engine/animation/Animator.h"
#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/UiPointer.h"
#include "game/player/HookableTitan.h"
#include "game/player/PlayerMovementController.h"
#include "game/presentation/CameraController.h"
#include "game/timers/Looper.h"

using engine::Node;
using engine::Vec3;

void PlayerController::Properties(engine::PropertyDeclaration<PlayerController>& s) {
  s.Add("cameraController", &PlayerController::cameraController_)
      .Add("hookTip", &PlayerController::hookTip_)
      .Add("HookLine", &PlayerController::HookLine_)
      .Add("hookLineRoot", &PlayerController::hookLineRoot_)
      .Add("swordBack", &PlayerController::swordBack_)
      .Add("swordOnHand", &PlayerController::swordOnHand_)
      .Add("hookWallTemplate", &PlayerController::hookWallTemplate_)
      .Add("MainBone", &PlayerController::MainBone_)
      .Add("vfxImpact", &PlayerController::vfxImpact_)
      .Add("vfxSpeed", &PlayerController::vfxSpeed_)
      .Add("sfxHookThrow", &PlayerController::sfxHookThrow_)
      .Add("sfxRope", &PlayerController::sfxRope_)
      .Add("sfxLanding", &PlayerController::sfxLanding_)
      .Add("idleCameraTarget", &PlayerController::idleCameraTarget_)
      .Add("idleCameraPole", &PlayerController::idleCameraPole_)
      .Add("cameraZoomOutCurve", &PlayerController::cameraZoomOutCurve_)
      .Add("Health", &PlayerController::Health_)
      .Add("run", &PlayerController::run_)
      .Probe()
      .Add("inputActive", &PlayerController::inputActive_)
      .Probe()
      .Add("pcControls", &PlayerController::pcControls_)
      .Add("invulnerable", &PlayerController::invulnerable_)
      .Add<int>("realCoins", &PlayerController::realCoins, &PlayerController::realCoins)
      .Probe()
      .Add<int>("uiCoins", &PlayerController::uiCoins, &PlayerController::uiCoins)
      .Probe()
      .Add<State>("CurrentState", &PlayerController::CurrentState, &PlayerController::CurrentState)
      .RuntimeOnly()
      .Probe()
      .Add<bool>("hooking", &PlayerController::hooking)
      .Probe()
      .Add<Vec3>("position", &PlayerController::position)
      .Probe()
      .Check([](const PlayerController& p) -> std::string {
        if (!p.GetComponent<PlayerMovementController>()) return "needs a PlayerMovementController on its object";
        return {};
      });
}

void PlayerController::cameraController(CameraController* value) { cameraController_ = value; }

bool PlayerController::hooking() const {
  const PlayerMovementController* mover = movementController_.get();
  return mover && mover->hooking();
}

Vec3 PlayerController::position() const { return node().position(); }

Node& PlayerController::FollowedNode() { return node(); }

Node& PlayerController::WatchedWhenDead() {
  Node* bone = MainBone_.get();
  return bone ? *bone : node();
}

bool PlayerController::TakesFingerLook() const {
  return inputActive_ && CurrentState_ != State::Dead && CurrentState_ != State::Attack;
}

void PlayerController::Awake() {
  SingletonComponent<PlayerController>::Awake();
  movementController_ = GetComponent<PlayerMovementController>();
  playerAnimator_ = GetComponentInChildren<engine::Animator>();
  maxHealth_ = Health_;
  if (PlayerMovementController* mover = movementController_.get()) {
    mover->onHookBegin.Subscribe(*this, [this](Node& hookPoint, Vec3 normal) { OnHookBegin(hookPoint, normal); });
    mover->onHookEnd.Subscribe(*this, [this] { OnHookEnd(); });
    mover->onPlayerLand.Subscribe(*this, [this] { OnPlayerLand(); });
    mover->onPlayerAir.Subscribe(*this, [this] { OnPlayerAir(); });
    const engine::Animator* a = mover->animator();
    animatorHasRunning_ = a && a->HasParameter(kRunningParameter);
  }
}

void PlayerController::Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

// An effect's sound is optional content: a level without it plays silently.
void PlayerController::Sound(const engine::Ref<engine::AudioSource>& source) {
  if (engine::AudioSource* s = source.get()) s->Play();
}

// ---------------------------------------------------------------- the frame

void PlayerController::Update() {
  PlayerMovementController* mover = movementController_.get();
  if (!mover) return;
  if (animatorHasRunning_) {
    if (engine::Animator* a = mover->animator()) a->SetBool(kRunningParameter, run_);
  }

  const bool hooked = mover->hooking();
  if (engine::LineRenderer* line = HookLine_.get()) {
    Show(engine::Ref<engine::SceneObject>(&line->sceneObject()), hooked);
    if (hooked) {
      engine::SceneObject* anchor = hookWallInstance_.get();
      const Node* point = hookPosition_.get();
      // The anchor follows a hook point that moves (a walking Titan).
      if (anchor && point) anchor->node().position(point->position());
      const Node* start = hookLineRoot_.get();
      const Node* end = lineHookEnd_.get();
      if (line->positionCount() != 2) line->positionCount(2);
      if (start) line->SetPosition(0, node().InverseTransformPoint(start->position()));
      if (end) line->SetPosition(1, node().InverseTransformPoint(end->position()));
    }
  }

  if (CurrentState_ == State::Attack) return;
  Show(hookTip_, !hooked);

  Vec3 direction;
  if (const CameraController* camera = cameraController_.get()) direction = camera->playerForwardRelative();
  if (pcControls_) {
    direction = Vec3(engine::Input::GetAxis("Horizontal"), 0, engine::Input::GetAxis("Vertical")).normalized();
    run_ = direction.magnitude() > 0.1f;
  }
  if (!hooked && run_) mover->ActionWalk(direction);

  if (!inputActive_) return;
  // A press or release on a button is the button's, and so is a drag that began on one.
  const bool uiOwnsPointer = engine::UiTookPointer();
  const float now = engine::Time::time();
  const Vec3 pointer = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    lastTimeTapDown_ = now;
    startTapPosition_ = pointer;
  }
  if (engine::Input::GetMouseButtonUp(0) && !uiOwnsPointer && now - lastTimeTapDown_ < kTapSeconds) {
    const float dx = pointer.x - startTapPosition_.x;
    const float dy = pointer.y - startTapPosition_.y;
    if (dx * dx + dy * dy < kTapPixels * kTapPixels) ThrowHook();
  }
}

void PlayerController::FixedUpdate() {
  PlayerMovementController* mover = movementController_.get();
  if (!mover) return;
  const float share = engine::Mathf::Clamp01(kTurnRate * engine::Time::fixedDeltaTime());
  if (pcControls_) {
    // Reading the walking force also moves its envelope on; it is read here once a step.
    const Vec3 w = mover->walkForce().finalForce().normalized();
    TurnToward(w.horizontal(), share);
  } else if (run_) {
    if (const CameraController* camera = cameraController_.get()) TurnToward(camera->playerForwardRelative(), share);
  }
}

void PlayerController::TurnToward(const Vec3& direction, float share) {
  Node& n = node();
  const Vec3 p = n.position();
  const Vec3 ahead = p + n.forward();
  n.LookAt(ahead + ((p + direction) - ahead) * share);
}

// ---------------------------------------------------------------- the hook

HookableTitan* PlayerController::WeakSpotTitan(const Node& node) {
  if (node.sceneObject().name() != kWeakSpotName) return nullptr;
  return node.sceneObject().GetComponentInParent<HookableTitan>();
}

void PlayerController::ThrowHook() {
  if (CurrentState_ != State::Moving) return;
  const CameraController* camera = cameraController_.get();
  const engine::Camera* cam = camera ? camera->cam() : nullptr;
  if (!cam) return;
  const engine::ScreenRay ray = cam->ScreenPointToRay(engine::Input::mousePosition());
  const int count = engine::Physics::RaycastAll(ray.origin, ray.direction, hits_);

  const engine::RaycastHit* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  const Vec3 player = node().position();
  for (int i = 0; i < count; ++i) {
    const engine::RaycastHit& hit = hits_[static_cast<size_t>(i)];
    const Node* hitNode = hit.node.get();
    if (!hitNode || hit.distance >= bestDistance || hitNode->sceneObject().tag() != kHookableTag) continue;
    if (const HookableTitan* titan = WeakSpotTitan(*hitNode)) {
      // A weak spot only catches the hook from behind: 90 degrees or more off the Titan's facing.
      const Node& body = titan->body();
      const Vec3 toPlayer = (player - body.position()).horizontal();
      if (std::abs(Vec3::SignedAngle(toPlayer, body.forward(), Vec3::up())) < 90.0f) continue;
    }
    best = &hit;
    bestDistance = hit.distance;
  }
  if (!best) return;

  Vec3 position = best->point;
  Vec3 normal = best->normal;
  Node* target = best->node.get();
  if (HookableTitan* titan = WeakSpotTitan(*target)) {
    Node& kill = titan->LookAtDeath();
    position = kill.position();
    normal = -titan->body().forward();
    target = &kill;
  }
  Sound(sfxHookThrow_);
  StartRoutine(HookRoutine(position, normal, target));
}

engine::Routine PlayerController::HookRoutine(Vec3 position, Vec3 normal, engine::Ref<Node> target) {
  if (PlayerMovementController* mover = movementController_.get(); mover && mover->grounded()) {
    CurrentState_ = State::Jumping;
    mover->ActionJump(kHopSpeed);
    co_await engine::WaitSeconds{kHopSeconds};
    CurrentState_ = State::Moving;
  }
  if (PlayerMovementController* mover = movementController_.get()) mover->ActionHook(position, normal, target.get());
}

void PlayerController::DestroyHookWall() {
  if (engine::SceneObject* anchor = hookWallInstance_.get()) engine::EngineView::Current().Destroy(*anchor);
  hookWallInstance_.reset();
}

void PlayerController::OnHookBegin(Node& hookPoint, const Vec3& normal) {
  Show(vfxSpeed_, true);
  Sound(sfxRope_);
  DestroyHookWall();
  hookPosition_ = &hookPoint;
  lineHookEnd_.reset();
  if (hookWallTemplate_.empty()) return;
  engine::SceneObject& anchor = engine::EngineView::Current().Instantiate(hookWallTemplate_.name, hookPoint.position());
  // The anchor's own forward goes into the surface.
  Node& a = anchor.node();
  a.rotation(engine::Quat::FromToRotation(a.forward(), -normal) * a.rotation());
  hookWallInstance_ = &anchor;
  lineHookEnd_ = a.Find(kHookLineEndName);
}

void PlayerController::OnHookEnd() {
  Show(vfxSpeed_, false);
  DestroyHookWall();
}

void PlayerController::OnPlayerLand() {
  Sound(sfxLanding_);
  if (vfxImpact_.empty()) return;
  const Vec3 below = Vec3::down() * kLandingEffectDrop;
  engine::SceneObject& dust = engine::EngineView::Current().Instantiate(vfxImpact_.name, node().position() + below,
                                                                        engine::Quat::Euler(90, 0, 0));
  // The dust removes itself when it has played; until then it keeps under the player for a moment.
  Zenko::Timers::Looper(kLandingEffectSeconds, [dust = engine::Ref<engine::SceneObject>(dust),
                                                self = engine::Ref<PlayerController>(this), below](float) {
    if (dust && self) dust->node().position(self->node().position() + below);
  });
}

void PlayerController::OnPlayerAir() {
  if (PlayerMovementController* mover = movementController_.get()) mover->ActionJump(kLeaveGroundSpeed);
}

// ---------------------------------------------------------------- level start

void PlayerController::WaitForStartLevel() {
  run_ = false;
  inputActive_ = false;
  CameraController* camera = cameraController_.get();
  if (!camera) return;
  camera->checkOcclusionActive(false);
  engine::SceneObject* target = idleCameraTarget_.get();
  engine::SceneObject* pole = idleCameraPole_.get();
  camera->SetPositionTarget(target ? &target->node() : nullptr, kIdleCameraSmoothness);
  camera->SetLookAtTarget(pole ? &pole->node() : nullptr, 1);
  camera->zoom(kIdleZoom);
}

void PlayerController::StartLevel() {
  if (run_ && inputActive_) return;
  run_ = true;
  inputActive_ = true;
  CameraController* camera = cameraController_.get();
  if (!camera) return;
  camera->SetPositionTarget(&node(), 1);
  camera->SetLookAtTarget(nullptr, 0);
  const engine::Ref<CameraController> cameraRef(camera);
  Zenko::Timers::Looper(
      kZoomInSeconds,
      [cameraRef, curve = cameraZoomOutCurve_](float f) {
        CameraController* c = cameraRef.get();
        if (!c) return;
        const float shape = curve.Evaluate(f);
        c->zoom(engine::Mathf::Lerp(kIdleZoom, 0, shape));
        c->smoothness(engine::Mathf::Lerp(1, c->defaultSmoothness(), shape));
      },
      {},
      [cameraRef] {
        if (CameraController* c = cameraRef.get()) c->checkOcclusionActive(true);
      });
}

void PlayerController::Revive() {
  // The ragdoll and the blows come with the player's damage; reviving undoes
  // what a knock-out leaves: the dead state, the camera's fallen view, the health.
  CurrentState_ = State::Moving;
  if (PlayerMovementController* mover = movementController_.get()) mover->Revive();
  if (CameraController* camera = cameraController_.get()) camera->Revive();
  Health_ = maxHealth_;
}

void PlayerController::FinishedDeathCutscene() {
  Show(swordBack_, true);
  Show(swordOnHand_, false);
  if (CameraController* camera = cameraController_.get()) camera->SetLookAtTarget(nullptr, 0);
  StartRoutine(BackInControl());
}

engine::Routine PlayerController::BackInControl() {
  co_await engine::NextFrame{};
  if (PlayerMovementController* mover = movementController_.get()) {
    mover->InControl(true);
    mover->BounceBack(Vec3::up());
  }
  CurrentState_ = State::Moving;
}

engine::Component* PlayerController::followCamera() const { return cameraController_.get(); }

engine::Component* PlayerController::followCameraView() const {
  CameraController* camera = cameraController_.get();
  return camera ? camera->cam() : nullptr;
}

void PlayerController::SetTransform(const Node& startTransform) {
  Node* parent = node().parent();
  Node& moved = parent ? *parent : node();
  moved.position(startTransform.position());
  moved.rotation(startTransform.rotation());
  if (CameraController* camera = cameraController_.get()) camera->LookImmediately(moved.forward());
}
