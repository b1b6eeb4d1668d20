#include "game/ui/UILevel.h"

#include "game/core/Game.h"
#include "game/ui/UIPanelRevive.h"

void UILevel::Awake() {
  Instance = this;
  Game& game = Game::Instance();
  game.onLevelStart.Subscribe(*this, [this] { InGameUI(); });
  game.onDead.Subscribe(*this, [this](bool dead) { StartRoutine(RevivePanelAppear(dead)); });
  game.onLevelFailed.Subscribe(*this, [this] { StartRoutine(DefeatedPanelAppear()); });
  game.onLevelCompleted.Subscribe(*this, [this] { StartRoutine(VictoryPanelAppear()); });
  game.onRevive.Subscribe(*this, [this] { InGameUI(); });
}

void UILevel::Start() {
  // A UI loaded over a level already in play skips the start screen; otherwise
  // the panels stay as the content placed them (the start screen showing).
  if (Game::Instance().state() == Game::GameState::Play) InGameUI();
}

void UILevel::Show(const engine::Ref<engine::SceneObject>& panel, bool shown) {
  if (engine::SceneObject* p = panel.get()) p->SetActive(shown);
}

void UILevel::DisableAllPanels() {
  for (const auto* panel : {&panelDefeat_, &panelInGame_, &panelVictory_, &panelRevive_, &panelMain_}) {
    Show(*panel, false);
  }
}

std::string UILevel::shownPanel() const {
  std::string shown;
  for (const auto* panel : {&panelDefeat_, &panelInGame_, &panelVictory_, &panelRevive_, &panelMain_}) {
    const engine::SceneObject* p = panel->get();
    if (!p || !p->activeSelf()) continue;
    if (!shown.empty()) return "";
    shown = p->name();
  }
  return shown;
}

void UILevel::InGameUI() {
  DisableAllPanels();
  Show(panelInGame_, true);
}

void UILevel::MainPanel() {
  DisableAllPanels();
  Show(panelMain_, true);
}

engine::Routine UILevel::DefeatedPanelAppear() {
  co_await engine::NextFrame{};
  DisableAllPanels();
  Show(panelDefeat_, true);
}

engine::Routine UILevel::RevivePanelAppear(bool dead) {
  co_await engine::WaitSeconds{kReviveDelay};
  // Won in the meantime (the last Titan fell to a kill under way): no offer.
  if (Game::Instance().state() == Game::GameState::Success) co_return;
  DisableAllPanels();
  // The panel sets up the offer for the cause and shows itself.
  if (engine::SceneObject* panel = panelRevive_.get()) panel->GetComponent<UIPanelRevive>()->Show(dead);
}

bool UILevel::ReviveOffered(const engine::Ref<engine::SceneObject>& panel) {
  return panel && panel->GetComponent<UIPanelRevive>() != nullptr;
}

engine::Routine UILevel::VictoryPanelAppear() {
  co_await engine::WaitSeconds{kVictoryDelay};
  DisableAllPanels();
  Show(panelVictory_, true);
}
