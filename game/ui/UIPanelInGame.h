#pragma once
// The heads-up display during play: the player's health and the tower's, each
// with a trailing bar that keeps lost health visible for a moment, the coins
// that reached the player and the Titans killed out of the level's Titans.

#include <string>

#include "engine/animation/Animator.h"
#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UIPanelInGame : public engine::Component {
 public:
  static constexpr const char* kGetHitState = "GetHit";
  // The health bar reads health out of this, whatever the player's maximum.
  static constexpr float kFullHealth = 100.0f;

  // A trailing fill one frame closer to its target, at `speed` per second.
  static float Trail(float current, float target, float dt, float speed);
  // Coins as shown: at least two digits.
  static void FormatCoins(int coins, std::string& out);

  // What the counters read now.
  std::string shownCoins() const { return tmpCoins_ ? tmpCoins_->text() : ""; }
  std::string shownTitans() const { return tmpTitanCount_ ? tmpTitanCount_->text() : ""; }

  void GetHitUIAnimation();
  void ObjectiveGetHitUIAnimation();

  void Start() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<UIPanelInGame>& s) {
    s.Add("healthBar", &UIPanelInGame::healthBar_)
        .Add("afterDamageHealthBar", &UIPanelInGame::afterDamageHealthBar_)
        .Add("objectiveBar", &UIPanelInGame::objectiveBar_)
        .Add("afterDamageObjectiveBar", &UIPanelInGame::afterDamageObjectiveBar_)
        .Add("afterDamageSpeed", &UIPanelInGame::afterDamageSpeed_)
        .Add("tmpCoins", &UIPanelInGame::tmpCoins_)
        .Add("tmpTitanCount", &UIPanelInGame::tmpTitanCount_)
        .Add("vfxGetHurtAnimator", &UIPanelInGame::vfxGetHurtAnimator_)
        .Add("healthBarAnimator", &UIPanelInGame::healthBarAnimator_)
        .Add("objectiveBarAnimator", &UIPanelInGame::objectiveBarAnimator_)
        .Add<std::string>("shownCoins", &UIPanelInGame::shownCoins)
        .Probe()
        .Add<std::string>("shownTitans", &UIPanelInGame::shownTitans)
        .Probe()
        .Check([](const UIPanelInGame& p) -> std::string {
          const bool all = p.healthBar_ && p.afterDamageHealthBar_ && p.objectiveBar_ &&
                           p.afterDamageObjectiveBar_ && p.tmpCoins_ && p.tmpTitanCount_;
          return all ? "" : "every bar and label must be set";
        });
  }

 private:
  static void Play(const engine::Ref<engine::Animator>& animator);
  static void SetText(engine::Text& label, const std::string& value);

  engine::Ref<engine::Image> healthBar_;
  engine::Ref<engine::Image> afterDamageHealthBar_;
  engine::Ref<engine::Image> objectiveBar_;
  engine::Ref<engine::Image> afterDamageObjectiveBar_;
  float afterDamageSpeed_ = 2.0f;
  engine::Ref<engine::Text> tmpCoins_;
  engine::Ref<engine::Text> tmpTitanCount_;
  engine::Ref<engine::Animator> vfxGetHurtAnimator_;
  engine::Ref<engine::Animator> healthBarAnimator_;
  engine::Ref<engine::Animator> objectiveBarAnimator_;
  // Reused every frame, so a steady HUD frame formats without allocating.
  std::string scratch_;
};
