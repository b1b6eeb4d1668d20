#pragma once
// The coin burst of a dying Titan: the coins' worth goes to the player at once
// (a coin that never reaches the player is still earned), then the coins are
// made one by one where the Titan stands.

#include "engine/content/PropertyTable.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class CoinLauncher : public engine::Component {
 public:
  // One coin is made every this many physics steps.
  static constexpr int kStepsBetweenCoins = 2;

  void Launch();

  int coinAmount() const { return coinAmount_; }

  static void Properties(engine::PropertyDeclaration<CoinLauncher>& p) {
    p.Add("CoinTemplate", &CoinLauncher::CoinTemplate_).Add("coinAmount", &CoinLauncher::coinAmount_);
  }

 private:
  engine::Routine LaunchRoutine();

  engine::TemplateRef CoinTemplate_;
  int coinAmount_ = 0;
};
