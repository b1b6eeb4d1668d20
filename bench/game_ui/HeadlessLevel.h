#pragma once
// The engine put together as a headless run puts it, on the game's own content,
// with a returning player's level waiting behind its start screen: what the
// level UI's benchmarks start from.

#include <memory>
#include <string>

#include "app/GameModules.h"
#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "game/GameComponents.h"
#include "game/core/User.h"

namespace bench {

class HeadlessLevel {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit HeadlessLevel(int level) {
    RegisterGameComponents(registry);
    User::Forget();
    prefs.SetInt(User::keyLevel, level);  // in memory: a returning player
    auto library = std::make_unique<engine::ContentLibrary>(std::string(TITANS_SOURCE_DIR) + "/content", registry);
    engine::AddModelImporters(*library);
    engine::ContentLibrary& content = *library;
    engine.factory(std::move(library));
    content.LoadLayers(engine.layers());
    modules = std::make_unique<GameModules>(engine, nullptr, content, prefs, 1080, 1920);
    engine.Boot("LoaderScene");
    Run(120);  // start-up, then the level behind the start screen
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }

  engine::ComponentRegistry registry;
  engine::Preferences prefs;
  engine::Engine engine;
  std::unique_ptr<GameModules> modules;
};

}  // namespace bench
