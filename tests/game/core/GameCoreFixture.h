#pragma once
// A real engine with the game's components and an in-memory preferences store,
// plus the content the core flow needs (the root template and five small scenes).

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/PreferencesModule.h"
#include "game/GameComponents.h"
#include "game/core/User.h"
#include "sdk/analytics/GameAnalyticsSdk.h"
#include "sdk/social/SocialSdk.h"
#include "tests/support/TestWorld.h"

class GameCoreFixture {
 public:
  GameCoreFixture() {
    prefsModule = &world.engine().AddModule(std::make_unique<engine::PreferencesModule>(prefs));
    User::Forget();
    sdk::GameAnalyticsSdk::Reset();
    sdk::SocialSdk::Reset();
    RegisterGameComponents(world.registry());
    world.Template("Global", R"({"name": "Global", "components": [{"type": "Global"}],
      "children": [{"name": "GameMain", "components": [{"type": "GameMain"}]},
                   {"name": "Analytics", "components": [{"type": "AnalyticsController"}]}]})");
    world.Scene("LoaderScene", R"({"objects": [{"template": "Global"}]})");
    world.Scene("LevelScene", R"({"objects": [{"name": "Game", "components": [{"type": "Game"}]}]})");
    for (const char* name : {"MainMenuScene", "UITutorialScene", "UILevelScene"}) {
      world.Scene(name, R"({"objects": [{"name": "Screen"}]})");
    }
  }
  ~GameCoreFixture() {
    User::Forget();
  }

  engine::Preferences prefs;  // in memory
  engine::LogCapture log;
  testing_support::TestWorld world;
  engine::PreferencesModule* prefsModule = nullptr;
};
