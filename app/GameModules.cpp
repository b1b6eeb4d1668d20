#include "app/GameModules.h"

#include <filesystem>

#include "engine/core/MotionInterpolation.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/render/Camera.h"

namespace {

// "tap @NAME" on a scene object: where the main camera sees it.
std::optional<engine::Vec2> SceneObjectOnScreen(const std::string& name) {
  if (!engine::Engine::HasCurrent()) return std::nullopt;
  engine::SceneObject* obj = engine::Engine::Current().FindObject(name);
  engine::Camera* camera = engine::Camera::main();
  if (!obj || !camera) return std::nullopt;
  const engine::Vec3 p = camera->WorldToScreenPoint(obj->node().position());
  if (p.z <= 0.0f) return std::nullopt;  // behind the camera
  return engine::Vec2{p.x, p.y};
}

}  // namespace

GameModules::GameModules(engine::Engine& engine, engine::Surface* surface, engine::ContentLibrary& content,
                         engine::Preferences& prefs, int headlessWidth, int headlessHeight) {
  engine.AddModule(std::make_unique<engine::PreferencesModule>(prefs));
  engine.AddModule(std::make_unique<engine::AudioListener>());
  screen_ = surface ? &engine.AddModule(std::make_unique<engine::Screen>(surface->width(), surface->height()))
                    : &engine.AddModule(std::make_unique<engine::Screen>(headlessWidth, headlessHeight));
  physics_ = &engine.AddModule(std::make_unique<engine::PhysicsWorld>());
  physics_->LoadSettings(content);
  engine::NavigationWorld::AddTo(engine);
  input_ = &engine.AddModule(std::make_unique<engine::InputModule>());
  render_ = surface ? &engine.AddModule(std::make_unique<engine::RenderModule>(*surface))
                   : &engine.AddModule(std::make_unique<engine::RenderModule>());
  engine::UiSettings settings;
  settings.headless = surface == nullptr;
  settings.screen = screen_;
  settings.contentRoot = content.root().string();
  ui_ = &engine.AddModule(std::make_unique<engine::UiModule>(settings));
  // Last, as its steps record the poses that physics and the frame's work have set.
  engine.AddModule(std::make_unique<engine::MotionInterpolation>());

  // The canvas draws over the 3D view; clicks come from this frame's pointer.
  engine::RenderModule* render = render_;
  ui_->drawSink([render](const engine::DrawList2D& list) { render->Draw2D(list); });
  engine::InputModule* input = input_;
  ui_->pointerSource([input] {
    const engine::Vec3 p = input->mousePosition();
    return engine::PointerState{input->GetMouseButtonDown(0), input->GetMouseButtonUp(0), input->GetMouseButton(0),
                                {p.x, p.y}};
  });
  // F1 opens the inspector over whatever is on screen.
  ui_->inspector(std::make_unique<engine::Inspector>(content.registry()), [input] { return input->GetKeyDown("f1"); });
  input_->AddTargetResolver(engine::FindElementScreenCenter);
  input_->AddTargetResolver(SceneObjectOnScreen);
}
