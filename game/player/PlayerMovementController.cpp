/*
 * Turns the player's actions into one capsule move per physics step. Actions mostly change speeds
 * or the hook state; FixedUpdate then settles grounding and animation, and ApplyFinalForce adds
 * forces, damps, moves and probes the ground again. Walking, hook flight and everything else keep
 * separate velocities, so each can be replaced, capped or cleared alone. Ground checks during a
 * step therefore read the probe made at the end of the previous one.
 */
#include "game/player/PlayerMovementController.h"

#include "engine/animation/Animator.h"
#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Physics.h"

using engine::Vec3;

void PlayerMovementController::Properties(engine::PropertyDeclaration<PlayerMovementController>& s) {
  s.Add("gravityMultiplier", &PlayerMovementController::gravityMultiplier_)
      .Add("hookSpeedMultiplier", &PlayerMovementController::hookSpeedMultiplier_)
      .Add("walkForce", &PlayerMovementController::walkForce_)
      .Add("hookForce", &PlayerMovementController::hookForce_)
      .Add("HookTarget", &PlayerMovementController::HookTarget_)
      .Add("HookSpeedByDistance", &PlayerMovementController::HookSpeedByDistance_)
      .Add("MaxHookSpeed", &PlayerMovementController::MaxHookSpeed_)
      .Add("MinHookSpeed", &PlayerMovementController::MinHookSpeed_)
      .Add("MinHookDistance", &PlayerMovementController::MinHookDistance_)
      .Add("MaxHookDistance", &PlayerMovementController::MaxHookDistance_)
      .Add("InControl", &PlayerMovementController::InControl_)
      .Add("animStates", &PlayerMovementController::animStates_)
      .Check([](const PlayerMovementController& p) { return p.MissingAnimParameter(); });
}

std::string PlayerMovementController::MissingAnimParameter() const {
  const engine::Animator* a = GetComponentInChildren<engine::Animator>();
  // Without an Animator or its controller there is nothing to check against, so this counts as no
  // error.
  if (!a || !a->controller()) return {};
  for (const std::string& name : animStates_) {
    if (!a->HasParameter(name)) return "the player's Animator has no parameter '" + name + "' (animStates)";
  }
  if (!a->HasParameter(kAirDirectionParameter)) {
    return std::string("the player's Animator has no parameter '") + kAirDirectionParameter + "'";
  }
  return {};
}

void PlayerMovementController::Awake() {
  characterController_ = GetComponent<engine::CharacterController>();
  if (characterController_) characterController_->enableOverlapRecovery(true);
  animator_ = GetComponentInChildren<engine::Animator>();
  engine::Node* render = node().Find(kRenderName);
  renderRoot_ = render ? &render->sceneObject() : nullptr;
  groundMask_ = engine::LayerMask::GetMask({"Solid", "Default"});
  // Needs the controller and mask set above; it gives grounded() an answer before the first
  // physics step.
  lastGround_ = getGround();
}

// Sweeps the capsule's own shape downward, taking the node's position as its middle. For height 2
// and radius 0.5 the sphere centres lie 0.5 above and below, and the sweep reaches 0.5 down.
engine::RaycastHit PlayerMovementController::getGround() const {
  engine::RaycastHit hit;
  const engine::CharacterController* cc = characterController_.get();
  if (!cc) return hit;
  const float h = cc->height();
  const float r = cc->radius();
  const float a = h * 0.5f - r;
  const Vec3 p = node().position();
  // Trigger volumes are not something to stand on.
  if (!engine::Physics::CapsuleCast(p - Vec3::up() * a, p + Vec3::up() * a, r, Vec3::down(), hit, h * kProbeDistance,
                                    groundMask_, engine::QueryTriggerInteraction::Ignore)) {
    // An empty node is how grounded() recognises that there is no ground.
    hit.Clear();
  }
  return hit;
}

bool PlayerMovementController::grounded() const {
  const engine::CharacterController* cc = characterController_.get();
  if (!cc || !lastGround_.node) return false;
  if (Vec3::Angle(lastGround_.normal, Vec3::up()) >= cc->slopeLimit()) return false;
  // Keeps the ground still within the probe's reach from ending a jump at once. lastJumped_ starts
  // at -10, so the lock is not on when time starts at 0.
  return engine::Time::time() - lastJumped_ > kJumpGroundLock;
}

// Clears the other listed triggers, so one still pending cannot fire after this one. Asking again
// for the current state does not set its trigger a second time.
void PlayerMovementController::setAnim(std::string_view which) {
  engine::Animator* a = animator_.get();
  if (!a) return;
  for (const std::string& name : animStates_) {
    if (name != which) a->ResetTrigger(name);
  }
  if (currentAnimState_ != which) {
    a->SetTrigger(which);
    currentAnimState_ = which;
  }
}

void PlayerMovementController::ActionWalk(const Vec3& direction) { walkForce_.Apply(direction, false); }

void PlayerMovementController::ActionJump(float height) {
  lastJumped_ = engine::Time::time();
  // Added to the present speed, so a jump during a fall first has to make up for the falling
  // speed.
  nonMovementSpeed_ += Vec3::up() * height;
}

void PlayerMovementController::ActionHook(const Vec3& position, const Vec3& normal, engine::Node* target) {
  if (!HookTarget_) {
    // The marker hangs on whatever was hooked last and dies with it (a Titan that
    // was carried off, say). Hooking must not depend on that: put up a new one.
    engine::SceneObject& marker = engine::EngineView::Current().CreateObject("HookTarget");
    HookTarget_ = &marker.node();
  }
  engine::Node& hookTarget = *HookTarget_;
  // Placed before it is parented, so from here on the hook point is carried along by the target.
  hookTarget.position(position);
  hookTarget.SetParent(target, true);
  hookForce_.target(HookTarget_);
  hooking_ = true;
  setAnim("Hook");
  onHookBegin.Invoke(hookTarget, normal);
}

void PlayerMovementController::Dehook() {
  // Listeners run while hooking() still reads true. Calling this without a hook raises no event
  // and only straightens the model.
  if (hooking_) onHookEnd.Invoke();
  if (engine::SceneObject* render = renderRoot_.get()) render->node().localRotation(engine::Quat::identity());
  hooking_ = false;
}

void PlayerMovementController::BounceBack(const Vec3& direction) {
  setAnim("Air");
  // Replaces the old momentum: a direction of (1, 0, 0) gives (6, 9, 0).
  nonMovementSpeed_ = direction * kBounceBackSpeed + Vec3::up() * kBounceUpSpeed;
  hookSpeed_ = Vec3::zero();
}

void PlayerMovementController::GetHit(const Vec3& direction) {
  Dehook();
  // Only the direction counts, not its length: (3, 0, 4) gives (9, 9, 12).
  nonMovementSpeed_ = direction.normalized() * kGetHitSpeed + Vec3::up() * kGetHitUpSpeed;
  hookSpeed_ = Vec3::zero();
  setAnim("GetHit");
}

void PlayerMovementController::Die() {
  dead_ = true;
  setAnim("Die");
}

// With the default limits, distance 55 gives t = 0.5; if the curve returns 0.5 there, the cap is
// 37.5. When the distance range is empty, t jumps from 0 to 1 at MaxHookDistance_.
float PlayerMovementController::HookSpeedCap(float distance) const {
  const float span = MaxHookDistance_ - MinHookDistance_;
  const float t = span > 0 ? engine::Mathf::Clamp01((distance - MinHookDistance_) / span)
                           : (distance >= MaxHookDistance_ ? 1.0f : 0.0f);
  return MinHookSpeed_ + HookSpeedByDistance_.Evaluate(t) * (MaxHookSpeed_ - MinHookSpeed_);
}

void PlayerMovementController::FixedUpdate() {
  if (!InControl_) return;
  // Skipped on the first step, when no footing has been recorded yet.
  if (!firstFrame_ && node().position().y < kFellThroughTheWorld) ReturnToLastFooting();
  CalculateGravity();

  // What the hook hung on was destroyed in flight (the marker went with it): the
  // hook is over.
  // So is one whose prop was switched off (a part knocked off the tower): the
  // marker hangs on where the part was, and the player would hang there in the air.
  if (hooking_ && (!HookTarget_ || !HookTarget_->sceneObject().activeInHierarchy())) Dehook();

  if (hooking_) {
    if (engine::SceneObject* render = renderRoot_.get()) render->node().LookAt(HookTarget_.get()->position());
  } else {
    const bool isGrounded = grounded();
    // lastGrounded_ starts false, so a player placed on the ground gets its landing on the second
    // step.
    if (isGrounded != lastGrounded_ && !firstFrame_) {
      lastGrounded_ = isGrounded;
      if (isGrounded) {
        setAnim("Landing");
        onPlayerLand.Invoke();
      } else {
        onPlayerAir.Invoke();
      }
    }
    if (!grounded()) {
      setAnim("Air");
      if (engine::Animator* a = animator_.get()) {
        const float vy = characterController_ ? characterController_->velocity().y : 0.0f;
        // Falling at 5 reads 0.5; rising clamps to 0.
        a->SetFloat(kAirDirectionParameter, engine::Mathf::Clamp01(vy / kAirDirectionFallSpeed));
      }
    }
    if (engine::SceneObject* render = renderRoot_.get()) render->node().localRotation(engine::Quat::identity());
  }

  ApplyFinalForce();
  if (firstFrame_) startFooting_ = node().position();
  // Taken after the move and its new probe, so the stored place is one where ground was just
  // found.
  if (firstFrame_ || (grounded() && !hooking_)) lastFooting_ = node().position();
  firstFrame_ = false;
}

void PlayerMovementController::ReturnToLastFooting() {
  const Vec3 at = node().position();
  engine::Log::Warning("The player fell through the world at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                       ", " + std::to_string(at.z) + "); set back where it last stood");
  if (hooking_) Dehook();
  // Any speed left over would carry on from the new place.
  nonMovementSpeed_ = hookSpeed_ = movementSpeed_ = Vec3::zero();
  // Falling again from the very place it was set back to, the footing is no longer
  // ground (something came to stand there): it would fall from it for ever, so it
  // goes back to where the level put it.
  Vec3 to = lastFooting_;
  if (lastSetBackTo_ && Vec3::Distance(lastFooting_, *lastSetBackTo_) < 1.0f) to = startFooting_;
  lastSetBackTo_ = to;
  node().position(to + Vec3::up() * 0.5f);
}

// Adds no gravity: it removes the fall that built up while standing. Upward speed is left alone,
// so a knock-back can lift off.
void PlayerMovementController::CalculateGravity() {
  if (grounded() && nonMovementSpeed_.y < 0) {
    nonMovementSpeed_.y = 0;
    hookSpeed_ = Vec3::zero();
  }
}

void PlayerMovementController::ApplyFinalForce() {
  const float dt = engine::Time::fixedDeltaTime();
  Vec3 snap;
  if (dead_) {
    nonMovementSpeed_ += Vec3::down() * (kGravity * dt * gravityMultiplier_);
  } else {
    const float d0 = lastGround_.distance;
    if (grounded()) {
      // Replaced each step rather than added up, unlike the other two speeds.
      movementSpeed_ = walkForce_.finalForce();
    } else {
      // Walking momentum goes over to free flight once, on the first step in the air.
      nonMovementSpeed_ += movementSpeed_;
      movementSpeed_ = Vec3::zero();
    }
    const engine::Node* hookTarget = HookTarget_.get();
    if (hooking_ && hookTarget) {
      hookForce_.multiplier(hookSpeedMultiplier_);
      const float dist = Vec3::Distance(node().position(), hookTarget->position());
      Vec3 f = hookForce_.finalForce();
      const Vec3 n = f.normalized();
      const float cap = HookSpeedCap(dist);
      const Vec3 along = Vec3::Project(hookSpeed_, n);
      // Capped along the line; what the hook speed has across the line stays.
      if ((along + f).magnitude() > cap) f = n * cap - along;
      hookSpeed_ += f;
    } else {
      // Gravity is left out during hook flight.
      nonMovementSpeed_ += Vec3::down() * (kGravity * dt * gravityMultiplier_);
    }
    snap = Vec3::down() * (d0 * kGroundSnap);
  }

  // Damping is per step, not per second. With 0.02-second steps and multiplier 1, it levels a fall
  // off near 19.4.
  nonMovementSpeed_ *= kNonMovementDamping;
  hookSpeed_ *= kHookDamping;
  if (engine::CharacterController* cc = characterController_.get()) {
    cc->Move((nonMovementSpeed_ + movementSpeed_ + hookSpeed_ + snap) * dt);
  }
  lastGround_ = getGround();
}

void PlayerMovementController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  const engine::Node* touched = hit.node.get();
  const engine::CharacterController* cc = characterController_.get();
  // Touching a hurtbox does not end the flight.
  if ((touched && touched->sceneObject().name() == kHurtboxName) || !hooking_ || !cc) return;
  Dehook();
  if (Vec3::Angle(hit.normal, Vec3::up()) > cc->slopeLimit()) {
    // Dehook leaves the speeds alone, so the flight direction is still there to reflect. Flying
    // along (1, 0, 0) into a wall facing (-1, 0, 0) leaves at (-6, 9, 0).
    BounceBack(Vec3::Reflect(nonMovementSpeed_ + hookSpeed_, hit.normal).normalized());
  } else {
    nonMovementSpeed_ = Vec3::zero();
    hookSpeed_ = Vec3::zero();
  }
}
