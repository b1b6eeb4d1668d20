#pragma once
// One headless run of the game with "LevelScene" loaded as a run started in it
// loads it: the engine put together as a headless run puts it, the content read
// from the game's own folder, the level's layout placed, its navigation mesh built,
// the player on the start point, and the frames until the level's interface has
// loaded on top and play runs.

#include <functional>
#include <memory>
#include <string>

#include "app/GameModules.h"
#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"

namespace bench {

// Members in the order of destruction a run needs.
struct LevelRun {
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;

  engine::Preferences prefs;  // in memory: nothing of the run is kept
  engine::Engine engine;
  std::unique_ptr<GameModules> modules;

  // Loads `level` (its number picks the layout); false when play has not begun
  // within a few frames. `beforePlay` adds to the level once it is built, before
  // its first frame.
  bool Load(const engine::ComponentRegistry& registry, int level,
            const std::function<void(engine::Engine&)>& beforePlay = {}) {
    auto library = std::make_unique<engine::ContentLibrary>(std::string(TITANS_SOURCE_DIR) + "/content", registry);
    engine::AddModelImporters(*library);
    engine::ContentLibrary& content = *library;
    engine.factory(std::move(library));
    content.LoadLayers(engine.layers());
    modules = std::make_unique<GameModules>(engine, nullptr, content, prefs, kWidth, kHeight);
    engine.Boot("LevelScene");
    // A run started in this scene plays level 1 unless told otherwise before it starts.
    GameMain::CheckInstance();
    GameMain::Instance().currentLevel(level);
    if (beforePlay) beforePlay(engine);
    for (int frames = 0; !Playing() && frames < 10; ++frames) engine.Frame(1.0f / 60.0f);
    return Playing();
  }

  static bool Playing() { return Game::HasInstance() && Game::Instance().state() == Game::GameState::Play; }
};

}  // namespace bench
