/*
 * Subscribes on waking to the play button's press, which reports the click to analytics before
 * asking GameMain for the tutorial.
 */
#include "game/ui/UIMainMenuTutorial.h"

#include "game/core/AnalyticsController.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"
#include "game/ui/UIGenericButton.h"

void UIMainMenuTutorial::Awake() {
  buttonPlay_->onButtonDown.Subscribe(*this, [](const std::string&) {
    Global::Instance().analytics().UIInteractEvent(kPlayButtonId, "clicked");
    GameMain::Instance().GoToTutorial();
  });
}
