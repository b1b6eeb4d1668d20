/*
 * One button serves both pages: whether the first page is active decides if a press turns the page
 * or loads the saved level, without a page counter.
 */
#include "game/ui/UITutorial.h"

#include "engine/ui/Image.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"
#include "game/ui/UIGenericButton.h"

void UITutorial::Start() {
  nextButton_->onButtonDown.Subscribe(*this, [this](const std::string&) { NextPressed(); });
}

void UITutorial::NextPressed() {
  if (tutorial01_->activeSelf()) {
    tutorial01_->SetActive(false);
    tutorial02_->SetActive(true);
    if (nextButtonLabel_) nextButtonLabel_->text(lastPageButtonText_);
  } else {
    GameMain::Instance().GoToLevel(User::user().level);
  }
}
