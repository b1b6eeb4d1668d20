/*
 * Shows the won level's number and moves to the next level after the level-change count has run to
 * its end.
 */
#include "game/ui/UIPanelVictory.h"

#include "game/core/GameMain.h"
#include "game/ui/UIMainMenu.h"

void UIPanelVictory::ShowOwnText() { tmpLevel_->text(UIMainMenu::LevelText(GameMain::Instance().currentLevel())); }

engine::Routine UIPanelVictory::NextLevel() {
  if (!BeginLevelChange()) co_return;
  co_await CountLevelChange(kNextLevelId, true);
  GameMain::Instance().GoToNextLevel();
}
