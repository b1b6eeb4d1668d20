#pragma once
// A small revive panel for the level UI's tests: the labels, the circle, the two
// buttons, and a panel animator with a leave state, as the shipped panel has.

#include "tests/support/TestWorld.h"

namespace revive_test {

// Writes the template "PanelRevive" and its animator into the test content.
inline void WritePanel(testing_support::TestWorld& world) {
  world.WriteFile("assets/ui/ReviveLeave.json", R"({"defaultState": "Idle", "states": [{"name": "Idle"},
    {"name": "Leave", "loop": false, "clip": {"length": 0.25, "curves": []}}]})");
  world.Template("PanelRevive", R"({"name": "PanelRevive", "active": false,
    "components": [{"type": "Animator", "controller": "ui/ReviveLeave"},
      {"type": "UIPanelRevive", "tmpHeader": "PanelRevive/Header", "tmpSubtitle": "PanelRevive/Subtitle",
       "tmpButtonText": "PanelRevive/ReviveButton/Label", "tmpCountdown": "PanelRevive/Countdown",
       "countdownCircle": "PanelRevive/Circle", "reviveButton": "PanelRevive/ReviveButton",
       "cancelButton": "PanelRevive/CancelButton"}],
    "children": [{"name": "Header", "components": [{"type": "Text"}]},
      {"name": "Subtitle", "components": [{"type": "Text"}]},
      {"name": "Countdown", "components": [{"type": "Text"}]},
      {"name": "Circle", "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Radial360"}]},
      {"name": "ReviveButton", "components": [{"type": "Button"}, {"type": "UIGenericButton", "buttonName": "ReviveButton"}],
       "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
      {"name": "CancelButton", "components": [{"type": "Button"}]}]})");
}

}  // namespace revive_test
