/*
 * Polls the player, the tower and the game every frame and copies their state into bars and
 * labels. Damage events only start hit animations, so the bars do not depend on them. Each main
 * bar is updated before its trailing bar, which chases the fill just set.
 */
#include "game/ui/UIPanelInGame.h"

#include <algorithm>
#include <charconv>

#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "game/core/Game.h"
#include "game/player/PlayerController.h"
#include "game/titans/ProtectObjective.h"

namespace {

void AppendInt(std::string& out, int value) {
  char buf[16];
  const auto end = engine::ToChars(buf, buf + sizeof buf, value).ptr;
  out.append(buf, end);
}

}  // namespace

// The share of the gap covered is clamped to 1, so a long frame lands on the target instead of
// overshooting: at speed 2, 0.1 s closes a fifth of the gap, 0.5 s all of it.
float UIPanelInGame::Trail(float current, float target, float dt, float speed) {
  const float k = std::clamp(dt * speed, 0.0f, 1.0f);
  return current + (target - current) * k;
}

// 5 reads 05, while 12 and negative values get no padding.
void UIPanelInGame::FormatCoins(int coins, std::string& out) {
  out.clear();
  if (coins >= 0 && coins < 10) out.push_back('0');
  AppendInt(out, coins);
}

void UIPanelInGame::Start() {
  if (PlayerController::HasInstance()) {
    PlayerController::Instance().onRecieveDamage.Subscribe(*this, [this](int) { GetHitUIAnimation(); });
  }
  if (ProtectObjective* tower = ProtectObjective::instance.get()) {
    tower->onRecieveDamage.Subscribe(*this, [this] { ObjectiveGetHitUIAnimation(); });
  }
}

// An unset animator is skipped, as the property check does not require one.
void UIPanelInGame::Play(const engine::Ref<engine::Animator>& animator) {
  if (engine::Animator* a = animator.get()) a->Play(kGetHitState, 0, 0.0f);
}

void UIPanelInGame::GetHitUIAnimation() {
  Play(healthBarAnimator_);
  Play(vfxGetHurtAnimator_);
}

void UIPanelInGame::ObjectiveGetHitUIAnimation() { Play(objectiveBarAnimator_); }

void UIPanelInGame::SetText(engine::Text& label, const std::string& value) {
  if (label.text() != value) label.text(value);
}

void UIPanelInGame::Update() {
  const float dt = engine::Time::deltaTime();
  if (PlayerController::HasInstance()) {
    healthBar_->fillAmount(PlayerController::Instance().Health() / kFullHealth);
  }
  afterDamageHealthBar_->fillAmount(
      Trail(afterDamageHealthBar_->fillAmount(), healthBar_->fillAmount(), dt, afterDamageSpeed_));
  // A maximum of 0 would divide by zero; without a tower the bar keeps its last fill.
  if (const ProtectObjective* tower = ProtectObjective::instance.get(); tower && tower->maxHealth() > 0) {
    objectiveBar_->fillAmount(static_cast<float>(tower->health()) / static_cast<float>(tower->maxHealth()));
  }
  afterDamageObjectiveBar_->fillAmount(
      Trail(afterDamageObjectiveBar_->fillAmount(), objectiveBar_->fillAmount(), dt, afterDamageSpeed_));

  FormatCoins(PlayerController::HasInstance() ? PlayerController::Instance().uiCoins() : 0, scratch_);
  SetText(*tmpCoins_, scratch_);
  const Game& game = Game::Instance();
  // The coin text is already in its label, so the buffer can be reused.
  scratch_.clear();
  AppendInt(scratch_, game.titansKilled());
  scratch_.push_back('/');
  AppendInt(scratch_, game.titanAmount());
  SetText(*tmpTitanCount_, scratch_);
}
