/*
 * Turns input, the camera's heading and the mover's events into walking, hook throws, blows and
 * kills. Awake finds the mover and subscribes to it; Update then draws the rope, walks and
 * recognises taps, while FixedUpdate turns the body. A tap runs through ThrowHook and HookRoutine
 * to the mover, and the hook's begin and end come back as events that show or hide its effects.
 * CurrentState_ is the shared gate: ThrowHook, Hit and GetHit test it before they act, and the
 * routines they start move it on across their waits. What a routine uses after a wait is looked up
 * or tested again, since it may have gone.
 */
#include "game/player/PlayerController.h"

#include <limits>

#include "engine/animation/Animator.h"
#include "engine/animation/Tweener.h"
#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/UiPointer.h"
#include "game/player/Hitbox.h"
#include "game/player/HookableTitan.h"
#include "game/player/PlayerMovementController.h"
#include "game/presentation/CameraController.h"
#include "game/timers/Looper.h"

using engine::Node;
using engine::Vec3;

// hooking and position are declared with a getter alone, whereas the coins and CurrentState also
// pass a setter.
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
      .Add("Hitbox", &PlayerController::Hitbox_)
      .Add("ragdollBones", &PlayerController::ragdollBones_)
      .Add("characterColliders", &PlayerController::characterColliders_)
      .Add("characterMeshes", &PlayerController::characterMeshes_)
      .Add("Health", &PlayerController::Health_)
      .Probe()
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
        // Without the mover, Update and FixedUpdate return at once, so the player would neither
        // walk, turn nor throw.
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
  // The caller gets a reference, so there must be a node to return: the player's own stands in
  // when content names no main bone.
  Node* bone = MainBone_.get();
  return bone ? *bone : node();
}

bool PlayerController::TakesFingerLook() const {
  // Jumping, Moving and GetHit all leave the look to the finger, as long as input is on.
  return inputActive_ && CurrentState_ != State::Dead && CurrentState_ != State::Attack;
}

void PlayerController::Awake() {
  SingletonComponent<PlayerController>::Awake();
  movementController_ = GetComponent<PlayerMovementController>();
  playerAnimator_ = GetComponentInChildren<engine::Animator>();
  // Revive restores this value. It is the health content gave at creation, so a later change
  // through the Health setter does not move it.
  maxHealth_ = Health_;
  if (Hitbox* strike = Hitbox_.get())
    strike->OnHitHurtbox([this](const engine::Collision& col, Node& who) { Hit(col, who); });
  if (PlayerMovementController* mover = movementController_.get()) {
    mover->onHookBegin.Subscribe(*this, [this](Node& hookPoint, Vec3 normal) { OnHookBegin(hookPoint, normal); });
    mover->onHookEnd.Subscribe(*this, [this] { OnHookEnd(); });
    mover->onPlayerLand.Subscribe(*this, [this] { OnPlayerLand(); });
    mover->onPlayerAir.Subscribe(*this, [this] { OnPlayerAir(); });
    const engine::Animator* a = mover->animator();
    // Asked once here and kept, so that Update can skip SetBool for an animator without the
    // parameter.
    animatorHasRunning_ = a && a->HasParameter(kRunningParameter);
  }
}

void PlayerController::Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  // The comparison lets Update call this every frame while SetActive runs just when the state
  // really changes.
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

  // Read once, so the rope, the hook tip and the walking agree within one frame.
  const bool hooked = mover->hooking();
  // Stands before the Attack return below, so the rope goes on following the hook's state during a
  // kill.
  if (engine::LineRenderer* line = HookLine_.get()) {
    Show(engine::Ref<engine::SceneObject>(&line->sceneObject()), hooked);
    if (hooked) {
      engine::SceneObject* anchor = hookWallInstance_.get();
      const Node* point = hookPosition_.get();
      // The anchor follows a hook point that moves (a walking Titan).
      if (anchor && point) anchor->node().position(point->position());
      const Node* start = hookLineRoot_.get();
      const Node* end = lineHookEnd_.get();
      // Indices 0 and 1 below need two points; the count is set just when it differs.
      if (line->positionCount() != 2) line->positionCount(2);
      // Both ends are converted from world space into this node's local space. An end whose node
      // is missing keeps the point it had.
      if (start) line->SetPosition(0, node().InverseTransformPoint(start->position()));
      if (end) line->SetPosition(1, node().InverseTransformPoint(end->position()));
    }
  }

  // During a kill KillTitan places the player, so walking and taps stop here, and the hook tip
  // stays as it was.
  if (CurrentState_ == State::Attack) return;
  Show(hookTip_, !hooked);

  Vec3 direction;
  if (const CameraController* camera = cameraController_.get()) direction = camera->playerForwardRelative();
  // These controls replace the camera's heading with the raw axes. Normalising keeps diagonals no
  // faster: both axes at 1 become about 0.71 each, length 1. run_ follows the axes in this mode.
  if (pcControls_) {
    direction = Vec3(engine::Input::GetAxis("Horizontal"), 0, engine::Input::GetAxis("Vertical")).normalized();
    run_ = direction.magnitude() > 0.1f;
  }
  if (!hooked && run_) mover->ActionWalk(direction);

  // inputActive_ holds back taps alone; walking above depends on run_. That is why
  // WaitForStartLevel clears both.
  if (!inputActive_) return;
  // A press or release on a button is the button's, and so is a drag that began on one.
  const bool uiOwnsPointer = engine::UiTookPointer();
  const float now = engine::Time::time();
  const Vec3 pointer = engine::Input::mousePosition();
  // The press is recorded even when the UI took it; the release below is where the UI's claim is
  // checked.
  if (engine::Input::GetMouseButtonDown(0)) {
    lastTimeTapDown_ = now;
    startTapPosition_ = pointer;
  }
  // Time decides first: pressed at 10.00 and released at 10.15 can be a tap, released at 10.25 it
  // cannot.
  if (engine::Input::GetMouseButtonUp(0) && !uiOwnsPointer && now - lastTimeTapDown_ < kTapSeconds) {
    const float dx = pointer.x - startTapPosition_.x;
    const float dy = pointer.y - startTapPosition_.y;
    // Squares are compared to spare a root. A release 9 pixels across and 12 up gives 81 + 144 =
    // 225, which is not below 15 * 15, so exactly 15 pixels is already too far.
    if (dx * dx + dy * dy < kTapPixels * kTapPixels) ThrowHook();
  }
}

void PlayerController::FixedUpdate() {
  PlayerMovementController* mover = movementController_.get();
  if (!mover) return;
  // With a step of 0.02 s the share is 17 * 0.02 = 0.34. The clamp matters for steps longer than
  // about 0.059 s, which would otherwise turn the player past its goal.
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
  // Looks at a point slid along the straight line from the present heading to the wanted one.
  // Facing (0,0,1) and wanting (1,0,0) with share 0.34 gives the offset (0.34,0,0.66), about 27 of
  // the 90 degrees. A zero direction merely shortens the offset, so the heading stays.
  n.LookAt(ahead + ((p + direction) - ahead) * share);
}

// ---------------------------------------------------------------- the hook

HookableTitan* PlayerController::WeakSpotTitan(const Node& node) {
  // The name is tested first, so the search up the parents is made just for weak spots. A node
  // with this name but no Titan above it gives null and counts as a plain surface in ThrowHook.
  if (node.sceneObject().name() != kWeakSpotName) return nullptr;
  return node.sceneObject().GetComponentInParent<HookableTitan>();
}

void PlayerController::ThrowHook() {
  // Jumping is refused too, so a second tap during the hop cannot start another throw.
  if (CurrentState_ != State::Moving) return;
  const CameraController* camera = cameraController_.get();
  const engine::Camera* cam = camera ? camera->cam() : nullptr;
  if (!cam) return;
  const engine::ScreenRay ray = cam->ScreenPointToRay(engine::Input::mousePosition());
  // The loop below relies on no order among the hits: it keeps the nearest one that qualifies.
  const int count = engine::Physics::RaycastAll(ray.origin, ray.direction, hits_);

  const engine::RaycastHit* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  const Vec3 player = node().position();
  for (int i = 0; i < count; ++i) {
    const engine::RaycastHit& hit = hits_[static_cast<size_t>(i)];
    const Node* hitNode = hit.node.get();
    // An untagged object does not block the throw: it is skipped, and the hook can catch what lies
    // behind it.
    if (!hitNode || hit.distance >= bestDistance || hitNode->sceneObject().tag() != kHookableTag) continue;
    if (const HookableTitan* titan = WeakSpotTitan(*hitNode)) {
      // A weak spot only catches the hook from behind: 90 degrees or more off the Titan's facing.
      const Node& body = titan->body();
      const Vec3 toPlayer = (player - body.position()).horizontal();
      // With the Titan at the origin facing (0,0,1), a player at (0,0,5) is at 0 degrees and is
      // refused, while one at (0,0,-5) is at 180 and passes. A refused weak spot leaves
      // bestDistance alone, so a farther surface can still win.
      if (std::abs(Vec3::SignedAngle(toPlayer, body.forward(), Vec3::up())) < 90.0f) continue;
    }
    best = &hit;
    bestDistance = hit.distance;
  }
  if (!best) return;

  Vec3 position = best->point;
  Vec3 normal = best->normal;
  Node* target = best->node.get();
  // On a Titan the hook goes to its LookAtDeath node instead of the point the ray met, and the
  // normal points out of its back.
  if (HookableTitan* titan = WeakSpotTitan(*target)) {
    Node& kill = titan->LookAtDeath();
    position = kill.position();
    normal = -titan->body().forward();
    target = &kill;
  }
  Sound(sfxHookThrow_);
  StartRoutine(HookRoutine(position, normal, target));
}

// The arguments are held by value and the target by reference handle, because the routine outlives
// the throw and hits_ is overwritten by the next one.
engine::Routine PlayerController::HookRoutine(Vec3 position, Vec3 normal, engine::Ref<Node> target) {
  // From the ground the player hops first, and Jumping keeps further throws out meanwhile. In the
  // air the hop and its wait are skipped.
  if (PlayerMovementController* mover = movementController_.get(); mover && mover->grounded()) {
    CurrentState_ = State::Jumping;
    mover->ActionJump(kHopSpeed);
    co_await engine::WaitSeconds{kHopSeconds};
    CurrentState_ = State::Moving;
  }
  // The target may have gone during the hop; the position and normal were copied and still stand.
  if (PlayerMovementController* mover = movementController_.get()) mover->ActionHook(position, normal, target.get());
}

engine::SceneObject* PlayerController::hookWallInstance() const {
  engine::SceneObject* anchor = hookWallInstance_.get();
  // The anchor is kept between throws, merely hidden, so its active flag tells whether a hook is
  // out.
  return anchor && anchor->activeSelf() ? anchor : nullptr;
}

void PlayerController::HideHookWall() {
  if (engine::SceneObject* anchor = hookWallInstance_.get()) anchor->SetActive(false);
}

void PlayerController::OnHookBegin(Node& hookPoint, const Vec3& normal) {
  Show(vfxSpeed_, true);
  Sound(sfxRope_);
  HideHookWall();
  // Update reads this each frame while hooked, to move the anchor along with the point.
  hookPosition_ = &hookPoint;
  // Cleared before the early return, so the rope does not hold on to the end found at an earlier
  // throw.
  lineHookEnd_.reset();
  if (hookWallTemplate_.empty()) return;
  // One anchor, made at the first throw and shown again at each one after: a throw
  // is part of every moment of play and makes no objects.
  engine::SceneObject* anchor = hookWallInstance_.get();
  if (!anchor) {
    anchor = &engine::EngineView::Current().Instantiate(hookWallTemplate_.name, hookPoint.position());
    hookWallInstance_ = anchor;
    hookWallRotation_ = anchor->node().rotation();
  }
  anchor->SetActive(true);
  // The anchor's own forward goes into the surface.
  Node& a = anchor->node();
  a.position(hookPoint.position());
  // Back to the rotation it was made with. The next line turns relative to the current rotation,
  // so without this the turns of successive throws would pile up.
  a.rotation(hookWallRotation_);
  // The extra turn is applied on top of the made rotation. A forward of (0,0,1) against a surface
  // normal of (0,0,-1) already matches and needs no turn.
  a.rotation(engine::Quat::FromToRotation(a.forward(), -normal) * a.rotation());
  lineHookEnd_ = a.Find(kHookLineEndName);
}

void PlayerController::OnHookEnd() {
  // hookPosition_ and lineHookEnd_ keep their values; Update reads them just while hooked, and
  // OnHookBegin sets them afresh.
  Show(vfxSpeed_, false);
  HideHookWall();
}

void PlayerController::OnPlayerLand() {
  Sound(sfxLanding_);
  if (vfxImpact_.empty()) return;
  const Vec3 below = Vec3::down() * kLandingEffectDrop;
  // The quarter turn about x stands the effect's forward axis upright.
  engine::SceneObject& dust = engine::Spawn(vfxImpact_.name, node().position() + below, engine::Quat::Euler(90, 0, 0));
  // The dust removes itself when it has played; until then it keeps under the player for a moment.
  Zenko::Timers::Looper(kLandingEffectSeconds, [dust = engine::Ref<engine::SceneObject>(dust),
                                                self = engine::Ref<PlayerController>(this), below](float) {
    // Either object may go within the 0.2 s, so both are tested on each call.
    if (dust && self) dust->node().position(self->node().position() + below);
  });
}

void PlayerController::OnPlayerAir() {
  if (PlayerMovementController* mover = movementController_.get()) mover->ActionJump(kLeaveGroundSpeed);
}

// ---------------------------------------------------------------- level start

void PlayerController::WaitForStartLevel() {
  // Set before the camera is looked up, so the player is held still even without one.
  run_ = false;
  inputActive_ = false;
  CameraController* camera = cameraController_.get();
  if (!camera) return;
  // Stays off until the zoom started by StartLevel has finished.
  camera->checkOcclusionActive(false);
  engine::SceneObject* target = idleCameraTarget_.get();
  engine::SceneObject* pole = idleCameraPole_.get();
  camera->SetPositionTarget(target ? &target->node() : nullptr, kIdleCameraSmoothness);
  camera->SetLookAtTarget(pole ? &pole->node() : nullptr, 1);
  camera->zoom(kIdleZoom);
}

void PlayerController::StartLevel() {
  // Both flags must be on to count as started. As created, run_ is true but inputActive_ is false,
  // so the first call goes through.
  if (run_ && inputActive_) return;
  run_ = true;
  inputActive_ = true;
  CameraController* camera = cameraController_.get();
  if (!camera) return;
  camera->SetPositionTarget(&node(), 1);
  camera->SetLookAtTarget(nullptr, 0);
  // The timer's callbacks hold this handle and a copy of the curve, not the player, and do nothing
  // once the camera is gone.
  const engine::Ref<CameraController> cameraRef(camera);
  Zenko::Timers::Looper(
      kZoomInSeconds,
      [cameraRef, curve = cameraZoomOutCurve_](float f) {
        CameraController* c = cameraRef.get();
        if (!c) return;
        const float shape = curve.Evaluate(f);
        // The curve shapes the way in: 0 gives zoom 4.3, 0.5 gives 2.15 and 1 gives 0. Content's
        // curve has to end at 1 for the camera to arrive fully.
        c->zoom(engine::Mathf::Lerp(kIdleZoom, 0, shape));
        c->smoothness(engine::Mathf::Lerp(1, c->defaultSmoothness(), shape));
      },
      {},
      [cameraRef] {
        if (CameraController* c = cameraRef.get()) c->checkOcclusionActive(true);
      });
}

void PlayerController::Revive() {
  // No protection comes with it: the next blow counts at once. The player gets up
  // where its capsule stands, not where the ragdoll fell.
  CurrentState_ = State::Moving;
  if (PlayerMovementController* mover = movementController_.get()) mover->Revive();
  if (CameraController* camera = cameraController_.get()) camera->Revive();
  // The force is ignored when the ragdoll is being switched off.
  ToggleRagdoll(false, Vec3::zero());
  Health_ = maxHealth_;
}

void PlayerController::FinishedDeathCutscene() {
  // Undoes what KillTitan set up: the sword swap and the camera's look target. The state stays
  // Attack until BackInControl has waited its frame.
  Show(swordBack_, true);
  Show(swordOnHand_, false);
  if (CameraController* camera = cameraController_.get()) camera->SetLookAtTarget(nullptr, 0);
  StartRoutine(BackInControl());
}

engine::Routine PlayerController::BackInControl() {
  co_await engine::NextFrame{};
  if (PlayerMovementController* mover = movementController_.get()) {
    // Matches the InControl(false) in Hit; without it the mover would not get control back after a
    // kill.
    mover->InControl(true);
    mover->BounceBack(Vec3::up());
  }
  CurrentState_ = State::Moving;
}

// ---------------------------------------------------------------- blows

void PlayerController::Hit(const engine::Collision& col, Node& who) {
  (void)who;
  // The strike hitbox may touch again during a kill; this keeps a second KillTitan from starting.
  if (CurrentState_ == State::Attack) return;
  const engine::Collider* touched = col.collider.get();
  HookableTitan* titan = touched ? touched->sceneObject().GetComponentInParent<HookableTitan>() : nullptr;
  if (!titan || titan->IsDead()) return;
  // From behind or beside: the Titan faces within 90 degrees of the way from the player to it.
  const Node& body = titan->body();
  const Vec3 toTitan = (body.position() - node().position()).horizontal();
  // A Titan ahead at (0,0,5) facing (0,0,1) has its back to a player at the origin: 0 degrees,
  // accepted. Facing (0,0,-1) it is at 180 and refused. ThrowHook measures the other way, from
  // Titan to player, hence its opposite test.
  if (std::abs(Vec3::SignedAngle(toTitan, body.forward(), Vec3::up())) > 90.0f) return;
  if (PlayerMovementController* mover = movementController_.get()) {
    mover->Dehook();
    mover->InControl(false);
  }
  StartRoutine(KillTitan(*titan, col.collider));
}

// `titan` is a plain reference that does not survive the Titan, so after each wait weakSpot must
// be tested before it is used again.
engine::Routine PlayerController::KillTitan(HookableTitan& titan, engine::Ref<engine::Collider> weakSpot) {
  titan.HitBegin();
  CurrentState_ = State::Attack;
  if (PlayerMovementController* mover = movementController_.get()) mover->Dehook();
  co_await engine::NextPhysicsStep{};
  // A Titan removed meanwhile takes its weak spot with it.
  if (!weakSpot) co_return;

  // The player flies onto the Titan's neck and draws its sword.
  engine::Tweener* tweener = GetComponent<engine::Tweener>();
  // Added at the first kill if content gave none; later kills find it through GetComponent.
  if (!tweener) tweener = &sceneObject().AddComponent<engine::Tweener>();
  Node& mark = titan.PlayerReference();
  const engine::TweenSettings settings{kKillPlacingSeconds};
  // The move and the turn share one duration, so waiting for the move alone covers both.
  const engine::TweenHandle placing = tweener->tweens().MovePosition(node(), mark.position(), settings);
  tweener->tweens().Rotate(node(), mark.rotation(), settings);
  if (CameraController* camera = cameraController_.get()) camera->SetLookAtTarget(&titan.killCamPole(), 1);
  Show(swordBack_, false);
  Show(swordOnHand_, true);
  co_await placing.Wait();
  if (!weakSpot) co_return;

  if (PlayerMovementController* mover = movementController_.get()) {
    if (engine::Animator* a = mover->animator()) titan.GetHit(*a);
  }
  co_await engine::WaitSeconds{kKillCameraDelay};
  // The Titan is no longer touched from here on, so weakSpot needs no further test. The state is
  // still Attack at the end; FinishedDeathCutscene leads out of it.
  if (CameraController* camera = cameraController_.get()) {
    if (engine::Animator* a = camera->cameraAnimator()) a->Play(kAttackState);
  }
}

void PlayerController::GetHit(const engine::Collision& col, const HookableTitan* hitter, Node& who, int damage) {
  // GetHit gives a short respite after a blow, Dead keeps onDeath from being raised twice for one
  // death, and Attack shields a kill in progress.
  if (CurrentState_ == State::GetHit || CurrentState_ == State::Dead || CurrentState_ == State::Attack) return;
  if (hitter && hitter->IsDead()) return;
  const Hitbox* h = who.sceneObject().GetComponent<Hitbox>();
  // An object without a Hitbox counts as harmless, the same as an inactive one.
  const bool harmful = h && h->IsActive();
  // Written into a buffer kept between blows: being hit is part of play.
  const std::string& by = who.sceneObject().name();
  // For an active hitbox on an object named Fist the line reads: Hit by Fist Fist (Hitbox) True.
  hitLine_.assign("Hit by ").append(by).append(" ");
  if (h) hitLine_.append(by).append(" (Hitbox)");
  hitLine_.append(harmful ? " True" : " False");
  engine::Log::Info(hitLine_);
  // The contact normal points from the player toward the hitbox: away from it is minus that.
  const Vec3 normal = col.contactCount > 0 ? col.GetContact(0).normal : Vec3::zero();
  if (!harmful) {
    if (PlayerMovementController* mover = movementController_.get()) {
      mover->Dehook();
      // Normalised after the height is dropped, so the bounce is equally strong at any slope: a
      // normal of (0.6,-0.8,0) gives (-1,0,0).
      mover->BounceBack(Vec3(-normal.x, 0, -normal.z).normalized());
    }
    return;
  }
  // Comes after the harmless branch, so an invulnerable player is still bounced off but takes no
  // damage, knock or event.
  if (invulnerable_) return;
  Health_ -= static_cast<float>(damage);
  // Exactly zero is fatal: 30 health less 30 damage ends here, while 100 less 30 leaves 70 and a
  // mere knock.
  if (Health_ <= 0) {
    StartRoutine(DeathRoutine(normal));
  } else {
    StartRoutine(HitRoutine(normal));
  }
  // Raised for a fatal blow as well; onDeath follows later, from DeathRoutine.
  onRecieveDamage.Invoke(damage);
}

engine::Routine PlayerController::HitRoutine(Vec3 normal) {
  // Runs beside this routine and outlasts it: the GetHit state ends after 0.5 s, the blink after
  // 2.5 s.
  StartRoutine(invulnerabilityAnimation(kBlinkSeconds, kBlinkInterval));
  CurrentState_ = State::GetHit;
  if (PlayerMovementController* mover = movementController_.get()) mover->GetHit((-normal).horizontal());
  co_await engine::WaitSeconds{kGetHitSeconds};
  CurrentState_ = State::Moving;
}

engine::Routine PlayerController::DeathRoutine(Vec3 normal) {
  // Set before the wait, so blows that land during the delay are already refused by GetHit.
  CurrentState_ = State::Dead;
  // Not normalised: a blow from above pushes the ragdoll less than one from the side.
  const Vec3 away = (-normal).horizontal();
  if (PlayerMovementController* mover = movementController_.get()) mover->GetHit(away);
  co_await engine::WaitSeconds{kDeathRagdollDelay};
  if (PlayerMovementController* mover = movementController_.get()) mover->Die();
  // A normal of (0.6,-0.8,0) leaves (-0.6,0,0) of the blow, so the push is (-18,0,0).
  ToggleRagdoll(true, away * kDeathPushScale);
  // Raised last, so listeners find the ragdoll already on.
  onDeath.Invoke();
}

engine::Routine PlayerController::invulnerabilityAnimation(float duration, float interval) {
  float t = 0;
  float last = 0;
  bool visible = true;
  while (t < duration) {
    // Toggles fall on frames: at 0.05 s a frame the first comes at 0.10 s, not 0.08. Frames longer
    // than the interval toggle each time.
    if (t - last > interval) {
      last = t;
      visible = !visible;
      ToggleVisibility(visible);
    }
    t += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  // The loop can end on a hidden phase, so the meshes are shown whatever the last toggle was.
  ToggleVisibility(true);
}

void PlayerController::ToggleVisibility(bool visibility) {
  for (const auto& mesh : characterMeshes_) Show(mesh, visibility);
}

void PlayerController::ToggleRagdoll(bool ragdoll, const Vec3& force) {
  for (const auto& bone : ragdollBones_) {
    if (bone) bone->isKinematic(!ragdoll);
  }
  for (const auto& collider : characterColliders_) {
    if (collider) collider->enabled(!ragdoll);
  }
  // Comes after the bones stop being kinematic, since a kinematic body does not answer to forces.
  // The first bone in content's list takes the whole push, so that order matters.
  if (ragdoll && !ragdollBones_.empty()) {
    if (engine::RigidBody* first = ragdollBones_.front().get())
      first->AddForce(force, engine::ForceMode::VelocityChange);
  }
  // A running animator would go on posing the bones against the simulation.
  if (engine::Animator* a = playerAnimator_.get()) a->enabled(!ragdoll);
}

engine::Component* PlayerController::followCamera() const { return cameraController_.get(); }

engine::Component* PlayerController::followCameraView() const {
  CameraController* camera = cameraController_.get();
  // Null without a camera controller, as followCamera is.
  return camera ? camera->cam() : nullptr;
}

void PlayerController::SetTransform(const Node& startTransform) {
  Node* parent = node().parent();
  // Moving the parent keeps the player's own offset under it: a local offset of (0,1,0) ends up 1
  // above an unrotated, unscaled start point.
  Node& moved = parent ? *parent : node();
  moved.position(startTransform.position());
  moved.rotation(startTransform.rotation());
  // The forward is read after the rotation is set, so the camera takes the new facing.
  if (CameraController* camera = cameraController_.get()) camera->LookImmediately(moved.forward());
}
