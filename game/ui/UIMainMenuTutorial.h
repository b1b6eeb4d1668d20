#pragma once
// The first-run menu ("MainMenuScene"): its play button leads to the tutorial.

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "game/ui/UIGenericButton.h"

class UIMainMenuTutorial : public engine::Component {
 public:
  static constexpr const char* kPlayButtonId = "main_play_button";

  void Awake() override;

  static void Properties(engine::PropertyDeclaration<UIMainMenuTutorial>& s) {
    s.Add("buttonPlay", &UIMainMenuTutorial::buttonPlay_);
  }

 private:
  engine::Ref<UIGenericButton> buttonPlay_;
};
