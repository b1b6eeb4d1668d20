#pragma once
// The engine modules a run of the game uses (preferences, the screen, physics, input,
// 3D rendering, UI) and the wiring between them, for a window or for a headless run:
// the one place where the engine is put together.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AudioListener.h"
#include "engine/platform/PreferencesModule.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Surface.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiModule.h"

class GameModules {
 public:
  // `surface` null: headless, on a screen of `headlessWidth` by `headlessHeight` pixels.
  // `prefs` stays the caller's and outlives the engine.
  GameModules(engine::Engine& engine, engine::Surface* surface, engine::ContentLibrary& content,
              engine::Preferences& prefs, int headlessWidth, int headlessHeight);

  engine::Screen& screen() { return *screen_; }
  engine::PhysicsWorld& physics() { return *physics_; }
  engine::InputModule& input() { return *input_; }
  engine::RenderModule& render() { return *render_; }
  engine::UiModule& ui() { return *ui_; }

 private:
  engine::Screen* screen_;
  engine::PhysicsWorld* physics_;
  engine::InputModule* input_;
  engine::RenderModule* render_;
  engine::UiModule* ui_;
};
