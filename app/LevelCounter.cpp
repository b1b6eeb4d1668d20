/*
 * Listens for loaded scenes for as long as the counter exists and counts single-mode loads of the
 * level scene, including the one that makes done() true.
 */
#include "app/LevelCounter.h"

#include "app/ProcessMemory.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "game/core/GameMain.h"
#include "game/core/Global.h"

LevelCounter::LevelCounter(engine::Engine& engine, std::optional<long long> limit) : engine_(engine), limit_(limit) {
  subscription_ = engine_.sceneLoaded.Subscribe([this](const engine::Scene& scene, engine::LoadSceneMode mode) {
    // The level UI comes additively on top of the level: only the level itself counts.
    if (mode != engine::LoadSceneMode::Single || scene.name() != GameMain::sceneLevel) return;
    // With a limit of 3, the fourth load raises this to 4 and done() turns true.
    ++started_;
    const int level = Global::instance ? GameMain::Instance().currentLevel() : 0;
    engine::Trace::Write("level_start", {{"count", started_}, {"level", level}, {"rssKb", ResidentKilobytes()}});
  });
}

// The handler captures this, so it must go before the counter does, and the engine must outlive
// both.
LevelCounter::~LevelCounter() { engine_.sceneLoaded.Unsubscribe(subscription_); }
