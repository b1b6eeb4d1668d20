#include "app/GameModules.h"

#include <filesystem>

#include "engine/core/MotionInterpolation.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsSettings.h"

namespace {

constexpr float kTapVolume = 0.6f;
constexpr const char* kProgramCacheFolder = "shader-cache";

// Where linked shader programs are kept between runs: in the data folder, when the
// engine has one.
std::filesystem::path ProgramCache(const engine::Engine& engine) {
  const engine::Device* device = engine::Device::Of(engine);
  if (!device || device->dataFolder().empty()) return {};
  return std::filesystem::path(device->dataFolder()) / kProgramCacheFolder;
}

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
  // Silent until a sound device is attached to it (never, headless).
  audio_ = &engine.AddModule(std::make_unique<engine::AudioModule>());
  render_ = surface ? &engine.AddModule(std::make_unique<engine::RenderModule>(*surface, ProgramCache(engine)))
                    : &engine.AddModule(std::make_unique<engine::RenderModule>());
  render_->settings().shadowMapSize = engine::LoadGraphicsSettings(content).shadowMapSize;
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
    return engine::PointerState{
        input->GetMouseButtonDown(0), input->GetMouseButtonUp(0), input->GetMouseButton(0), {p.x, p.y}};
  });
  // F1 opens the inspector over whatever is on screen.
  ui_->inspector(std::make_unique<engine::Inspector>(content.registry()), [input] { return input->GetKeyDown("f1"); });
  // Every button taps, wherever it is (panels, menus, the ad pages).
  engine::ReadContext where;
  where.where.file = content.root().string() + "/sounds";
  std::shared_ptr<const engine::AudioClip> tap = engine::LoadSound(content, "ui_tap", where);
  engine::AudioModule* audio = audio_;
  ui_->clickObserver([audio, tap] { audio->mixer().Play(tap, kTapVolume, false); });
  input_->AddTargetResolver(engine::FindElementScreenCenter);
  input_->AddTargetResolver(SceneObjectOnScreen);
}
