/*
 * Switches the player between normal and boosted tuning and reports which boosts are on. Start
 * reads the normal material and hook limits, and SwitchPowerUp writes back either those or the
 * boosted constants, so Start has to run before a switch: turning the hook power off earlier would
 * set its limits to 0. No flag is stored, since SwitchPowerUp shows or hides the accessories and
 * PowerUpStatus reads that visibility back.
 */
#include "game/economy/PowerUpManager.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementController.h"

PlayerMovementController* PowerUpManager::Movement() {
  return PlayerController::HasInstance() ? PlayerController::Instance().movementController() : nullptr;
}

void PowerUpManager::Start() {
  if (engine::SkinnedMeshRenderer* mesh = playerMesh_.get()) {
    playerOriginalMaterial_ = mesh->GetSharedMaterial(kBootsSlot);
    // The tint goes on a copy, so the shared original keeps its colour and can be put back when
    // the boots go off. A slot without a material gets a tinted default one.
    bootsMaterial_ = playerOriginalMaterial_ ? std::make_shared<engine::Material>(*playerOriginalMaterial_)
                                             : std::make_shared<engine::Material>();
    bootsMaterial_->color(bootsColor_);
  }
  PlayerMovementController* mover = Movement();
  if (!mover) return;
  originalMinHookSpeed_ = mover->MinHookSpeed();
  originalMaxHookSpeed_ = mover->MaxHookSpeed();
  originalMinHookDistance_ = mover->MinHookDistance();
  originalMaxHookDistance_ = mover->MaxHookDistance();
  // The steam is the gear's: it runs on every hook wherever the gear exists, shown or not.
  mover->onHookBegin.Subscribe(*this, [this](engine::Node&, engine::Vec3) { Steam(true); });
  mover->onHookEnd.Subscribe(*this, [this] { Steam(false); });
}

void PowerUpManager::Steam(bool on) const {
  if (!mGear_) return;
  for (const auto& steam : {vfxSteam01_, vfxSteam02_}) {
    engine::ParticleSystem* effect = steam.get();
    // Either effect may be missing; the other still plays.
    if (!effect) continue;
    if (on) {
      effect->Play();
    } else {
      effect->Stop();
    }
  }
}

bool PowerUpManager::Shown(const engine::Ref<engine::SceneObject>& object) {
  const engine::SceneObject* o = object.get();
  // A missing object counts as hidden, so its power-up reads as off.
  return o && o->activeSelf();
}

void PowerUpManager::Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get()) o->SetActive(shown);
}

bool PowerUpManager::PowerUpStatus(std::string_view name) const {
  if (name == keyPUGravity) {
    // With no boots the loop below would find nothing hidden and report the power-up as on.
    if (boots_.empty()) return false;
    for (const auto& boot : boots_) {
      if (!Shown(boot)) return false;
    }
    return true;
  }
  if (name == keyPUHookPower) return Shown(mGear_);
  if (name == keyPUInvulnerability) return Shown(scarf_);
  return false;
}

void PowerUpManager::SwitchPowerUp(std::string_view name, bool active) {
  PlayerMovementController* mover = Movement();
  if (name == keyPUGravity) {
    for (const auto& boot : boots_) Show(boot, active);
    // Gravity goes back to a plain factor of 1, unlike the hook limits below, which return to the
    // values Start read.
    if (mover) mover->gravityMultiplier(active ? kGravityMultiplier : 1.0f);
    if (engine::SkinnedMeshRenderer* mesh = playerMesh_.get()) {
      mesh->SetSharedMaterial(kBootsSlot, active ? bootsMaterial_ : playerOriginalMaterial_);
    }
  } else if (name == keyPUHookPower) {
    if (mover) {
      mover->hookSpeedMultiplier(active ? kHookSpeedMultiplier : 1.0f);
      mover->MaxHookSpeed(active ? kMaxHookSpeed : originalMaxHookSpeed_);
      mover->MinHookSpeed(active ? kMinHookSpeed : originalMinHookSpeed_);
      mover->MinHookDistance(active ? kMinHookDistance : originalMinHookDistance_);
      mover->MaxHookDistance(active ? kMaxHookDistance : originalMaxHookDistance_);
    }
    Show(mGear_, active);
  } else if (name == keyPUInvulnerability) {
    if (PlayerController::HasInstance()) PlayerController::Instance().invulnerable(active);
    Show(scarf_, active);
  }
}
