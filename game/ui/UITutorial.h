#pragma once
// The two-page tutorial ("UITutorialScene"): its button turns to the second page,
// then starts the saved level. On the last page the button's label says so.

#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/timers/RangeValue.h"
#include "game/ui/UIGenericButton.h"

class UITutorial : public engine::Component {
 public:
  void Start() override;

  static void Properties(engine::PropertyDeclaration<UITutorial>& s) {
    s.Add("loadTime", &UITutorial::loadTime_)
        .Add("tutorial01", &UITutorial::tutorial01_)
        .Add("tutorial02", &UITutorial::tutorial02_)
        .Add("loadingBar", &UITutorial::loadingBar_)
        .Add("nextButton", &UITutorial::nextButton_)
        .Add("nextButtonLabel", &UITutorial::nextButtonLabel_)
        .Add("lastPageButtonText", &UITutorial::lastPageButtonText_);
  }

 private:
  void NextPressed();

  // Set in content; kept for the layout, not used by the page flow.
  Zenko::Timers::RangeValue loadTime_;
  engine::Ref<engine::SceneObject> tutorial01_;
  engine::Ref<engine::SceneObject> tutorial02_;
  engine::Ref<engine::Image> loadingBar_;
  engine::Ref<UIGenericButton> nextButton_;
  // The button's label, and what it reads on the last page, where the press starts the level.
  engine::Ref<engine::Text> nextButtonLabel_;
  std::string lastPageButtonText_ = "PLAY";
};
