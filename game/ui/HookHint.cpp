/*
 * Start decides once whether the hint runs and subscribes to the player's hook event, whose
 * handler only sets a flag. Update reads that flag to choose the direction of the fade.
 */
#include "game/ui/HookHint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/core/User.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementController.h"

void HookHint::Start() {
  // A level equal to the limit still shows the hint: with 2, level 3 is the first without it.
  if (User::user().level > lastLevel_) {
    sceneObject().SetActive(false);
    return;
  }
  group_->alpha(0.0f);
  if (!PlayerController::HasInstance()) return;
  if (PlayerMovementController* movement = PlayerController::Instance().movementController()) {
    movement->onHookBegin.Subscribe(*this, [this](engine::Node&, engine::Vec3) { hooked_ = true; });
  }
}

void HookHint::Update() {
  // At 0.4 fade seconds, a 0.02 s frame moves alpha by 0.05.
  const float step = engine::Time::deltaTime() / fadeSeconds_;
  if (!hooked_) {
    group_->alpha(group_->alpha() + step);
    return;
  }
  group_->alpha(group_->alpha() - step);
  // Gone for good: the hint's object stays off when the panel around it comes back.
  if (group_->alpha() <= 0.0f) sceneObject().SetActive(false);
}
