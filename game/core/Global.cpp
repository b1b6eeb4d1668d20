#include "game/core/Global.h"

#include "game/core/AnalyticsController.h"
#include "game/core/GameMain.h"

Global& Global::GetInstance() {
  if (!instance) instance = engine::FindFirstObjectOfType<Global>();
  if (!instance) {
    engine::SceneObject& root = engine::Instantiate(kTemplateName, engine::Vec3::zero(), engine::Quat::identity());
    instance = root.GetComponent<Global>();
  }
  return *instance;
}

void Global::Awake() {
  sceneObject().DontDestroyOnLoad();
  gameMain_ = GetComponentInChildren<GameMain>(true);
  analytics_ = GetComponentInChildren<AnalyticsController>(true);
}

GameMain& Global::gameMain() const { return *gameMain_; }
void Global::gameMain(GameMain& value) { gameMain_ = &value; }
AnalyticsController& Global::analytics() const { return *analytics_; }
void Global::analytics(AnalyticsController& value) { analytics_ = &value; }
