#pragma once
// Small content for the level UI's tests: a level with the level controller, a
// player and a four-part tower, and a revive panel with its labels, its circle,
// its two buttons and a panel animator with a leave state, as the shipped one has.

#include "tests/game/ui/LevelPlayerContent.h"
#include "tests/support/TestWorld.h"

namespace level_ui_test {

// Writes the scene "LevelScene".
inline void WriteLevel(testing_support::TestWorld& world) {
  world.Scene("LevelScene", R"({"objects": [
    {"name": "Game", "components": [{"type": "Game"}]},
    )" + level_test::PlayerObject() + R"(,
    {"name": "Tower", "components": [{"type": "ProtectObjective",
      "parts": ["Tower/P1", "Tower/P2", "Tower/P3", "Tower/P4"]}],
     "children": [{"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"}]}]})");
}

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

}  // namespace level_ui_test
