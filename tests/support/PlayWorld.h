#pragma once
// A TestWorld wired as the game wires its modules for play, headless: physics, a
// screen of the given size, input, render and the UI, which takes its pointer
// from the input as the app's does; every game component is known to content.

#include <memory>

#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiModule.h"
#include "game/GameComponents.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

struct PlayWorld {
  explicit PlayWorld(int width = 1080, int height = 1920) {
    RegisterGameComponents(world.registry());
    engine::Engine& e = world.engine();
    engine::PhysicsWorld::AddTo(e);
    screen = &e.AddModule(std::make_unique<engine::Screen>(width, height));
    input = &e.AddModule(std::make_unique<engine::InputModule>());
    e.AddModule(std::make_unique<engine::RenderModule>());
    engine::UiSettings settings;
    settings.headless = true;
    settings.screen = screen;
    ui = &e.AddModule(std::make_unique<engine::UiModule>(settings));
    engine::InputModule* in = input;
    ui->pointerSource([in] {
      const engine::Vec3 p = in->mousePosition();
      return engine::PointerState{
          in->GetMouseButtonDown(0), in->GetMouseButtonUp(0), in->GetMouseButton(0), {p.x, p.y}};
    });
  }

  // A pointer event for the next frame's input, at screen pixels (y up).
  void PushPointer(engine::InputEventKind kind, engine::Vec2 at) {
    engine::InputEvent e;
    e.kind = kind;
    e.x = at.x;
    e.y = at.y;
    input->Push(e);
  }

  TestWorld world;
  engine::Screen* screen = nullptr;
  engine::InputModule* input = nullptr;
  engine::UiModule* ui = nullptr;
};

}  // namespace testing_support
