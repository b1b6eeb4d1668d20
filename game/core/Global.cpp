#include "game/core/Global.h"

#include "game/core/AnalyticsController.h"
#include "game/core/GameMain.h"
#include "game/core/SecondInstance.h"

Global& Global::GetInstance() {
  if (!instance) instance = engine::FindFirstObjectOfType<Global>();
  if (!instance) {
    engine::SceneObject& root = engine::Instantiate(kTemplateName, engine::Vec3::zero(), engine::Quat::identity());
    instance = root.GetComponent<Global>();
  }
  return *instance;
}

void Global::Awake() {
  gameMain_ = GetComponentInChildren<GameMain>(true);
  analytics_ = GetComponentInChildren<AnalyticsController>(true);
  // A second root (a scene or template holding "Global" again) is a content mistake:
  // said once, and it does not join the one that survives loads; it goes with its scene.
  if (ReportIfSecondInstance(*this)) return;
  sceneObject().DontDestroyOnLoad();
}

GameMain& Global::gameMain() const { return *gameMain_; }
void Global::gameMain(GameMain& value) { gameMain_ = &value; }
AnalyticsController& Global::analytics() const { return *analytics_; }
void Global::analytics(AnalyticsController& value) { analytics_ = &value; }
