#pragma once
// The panel that ends a won level: the level's number, the balance counting up
// under the coins the level earned, the x2 and x3 video offers, and the way on to
// the next level (with an interstitial every third level change).

#include "engine/content/PropertyTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UIPanelLevelEnd.h"

class UIPanelVictory : public UIPanelLevelEnd {
 public:
  static constexpr const char* kNextLevelId = "completedLevelScreen_nextLevelButton";

  // For UI controls: the same as a click on the next-level button.
  void PressNextLevel() { StartRoutine(NextLevel()); }
  engine::Routine NextLevel();

  static void Properties(engine::PropertyDeclaration<UIPanelVictory>& s) {
    s.Add("tmpLevel", &UIPanelVictory::tmpLevel_);
    AddCoinLabels(s);
    AddRewardFields(s);
    s.Add("nextLevelButton", &UIPanelVictory::nextLevelButton_)
        .Check([](const UIPanelVictory& p) -> std::string {
          return p.tmpLevel_ && p.nextLevelButton_ ? "" : "tmpLevel and nextLevelButton must be set";
        })
        .Method("PressNextLevel", &UIPanelVictory::PressNextLevel);
    AddFlags(s);
  }

 protected:
  engine::Button* levelChangeButton() const override { return nextLevelButton_.get(); }
  engine::Routine ChangeLevel() override { return NextLevel(); }
  void ShowOwnText() override;

 private:
  engine::Ref<engine::Text> tmpLevel_;
  engine::Ref<engine::Button> nextLevelButton_;
};
