#pragma once
// The application root: one scene object that survives every scene load and
// carries the scene flow (`GameMain`) and the analytics sender among its children.

#include "engine/core/EngineView.h"

class GameMain;
class AnalyticsController;

class Global : public engine::Component {
 public:
  static constexpr const char* kTemplateName = "Global";

  // The root; made from the template "Global" when no scene brought one.
  static Global& Instance() { return GetInstance(); }
  static Global& GetInstance();

  GameMain& gameMain() const;
  void gameMain(GameMain& value);
  AnalyticsController& analytics() const;
  void analytics(AnalyticsController& value);

  void Awake() override;

  static inline engine::Ref<Global> instance;

 private:
  engine::Ref<GameMain> gameMain_;
  engine::Ref<AnalyticsController> analytics_;
};
