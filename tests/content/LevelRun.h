#pragma once
// The game's engine, modules and content as a run of the game wires them, playing
// one level of the real "LevelScene".

#include <memory>

#include "app/GameModules.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/platform/Preferences.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"
#include "tests/support/GameContentLibrary.h"

// Members in the order of destruction they need.
class LevelRun {
 public:
  // Loads "LevelScene" playing the layout of `level` (1 is the first).
  explicit LevelRun(int level) {
    auto library = testing_support::GameContentLibrary(registry_);
    engine::ContentLibrary& content = *library;
    engine_.factory(std::move(library));
    content.LoadLayers(engine_.layers());
    modules_ = std::make_unique<GameModules>(engine_, nullptr, content, prefs_, 540, 960);
    engine_.Boot("LevelScene");
    GameMain::CheckInstance();
    GameMain::Instance().currentLevel(level);
    engine_.Frame(1.0f / 60.0f);
  }
  ~LevelRun() {
    modules_.reset();
    User::Forget();
  }

  engine::Engine& engine() { return engine_; }
  engine::NavigationWorld& navigation() { return *engine::NavigationWorld::Of(engine_); }

 private:
  engine::Preferences prefs_;  // in memory
  engine::ComponentRegistry registry_;
  engine::Engine engine_;
  std::unique_ptr<GameModules> modules_;
};

