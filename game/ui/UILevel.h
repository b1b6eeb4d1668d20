#pragma once
// The host of the level's UI ("UILevelScene"): five panels, one shown at a time,
// switched when the level controller announces a step. The end-of-play panels
// come up after a beat, so the player sees the blow, the fall or the last Titan
// drop before a panel covers the level.

#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/core/Routine.h"

class UILevel : public engine::Component {
 public:
  // Game seconds from a knock-out (or the tower's fall) to the revive offer, and
  // from the last kill to the victory panel; the defeat panel waits one frame.
  static constexpr float kReviveDelay = 1.0f;
  static constexpr float kVictoryDelay = 2.0f;

  // The level UI host; set at creation.
  static inline engine::Ref<UILevel> Instance;

  void InGameUI();
  // Available to UI controls; nothing in the flow calls it.
  void MainPanel();
  void DisableAllPanels();

  // The name of the panel showing, "" when none is (or several are, by content).
  std::string shownPanel() const;

  engine::Routine DefeatedPanelAppear();
  engine::Routine RevivePanelAppear(bool dead);
  engine::Routine VictoryPanelAppear();

  void Awake() override;
  void Start() override;

  static void Properties(engine::PropertyDeclaration<UILevel>& s) {
    s.Add("panelInGame", &UILevel::panelInGame_)
        .Add("panelDefeat", &UILevel::panelDefeat_)
        .Add("panelVictory", &UILevel::panelVictory_)
        .Add("panelRevive", &UILevel::panelRevive_)
        .Add("panelMain", &UILevel::panelMain_)
        .Add<std::string>("shownPanel", &UILevel::shownPanel)
        .Probe()
        .Check([](const UILevel& u) -> std::string {
          const bool all = u.panelInGame_ && u.panelDefeat_ && u.panelVictory_ && u.panelRevive_ && u.panelMain_;
          if (!all) return "every panel (panelInGame, panelDefeat, panelVictory, panelRevive, panelMain) must be set";
          return ReviveOffered(u.panelRevive_) ? "" : "panelRevive must carry a UIPanelRevive";
        });
  }

 private:
  static bool ReviveOffered(const engine::Ref<engine::SceneObject>& panel);
  static void Show(const engine::Ref<engine::SceneObject>& panel, bool shown);

  engine::Ref<engine::SceneObject> panelInGame_;
  engine::Ref<engine::SceneObject> panelDefeat_;
  engine::Ref<engine::SceneObject> panelVictory_;
  engine::Ref<engine::SceneObject> panelRevive_;
  engine::Ref<engine::SceneObject> panelMain_;
};
