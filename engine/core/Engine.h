#pragma once
// The engine: owns the scene objects, the scenes, the clocks, the random source,
// the routines, the modules and their per-type lists of live components, and runs
// one frame in the documented order. This is the one engine context: whatever needs
// engine state reaches it from here (Engine::Current() while it runs). Game code
// sees it through EngineView.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/EngineView.h"
#include "engine/core/Layers.h"
#include "engine/core/LiveComponents.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/ObjectPool.h"

namespace engine {

struct EngineSettings {
  float fixedDeltaTime = 0.02f;
  std::uint32_t seed = 5489u;
};

class Engine final : public EngineView {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();

  // The engine that is running; there is one at a time.
  static Engine& Current();
  static bool HasCurrent();

  // --- the frame ---
  void Frame(float realDeltaSeconds);
  Clock& clock() override { return clock_; }
  RandomSource& random() override { return random_; }
  RoutineScheduler& routines() override { return routines_; }
  // The layer names (content's, once loaded).
  LayerTable& layers() { return layers_; }

  // --- modules and content ---
  template <class T>
  T& AddModule(std::unique_ptr<T> module) {
    T& ref = *module;
    modules_.push_back(std::move(module));
    return ref;
  }
  template <class T>
  T* GetModule() const {
    for (const auto& m : modules_) {
      if (auto* t = dynamic_cast<T*>(m.get())) return t;
    }
    return nullptr;
  }
  void factory(std::unique_ptr<ObjectFactory> factory) { factory_ = std::move(factory); }
  ObjectFactory* factory() const { return factory_.get(); }
  // The live cameras, lights, renderers, canvases, ... by type.
  LiveComponents& liveComponents() { return live_; }

  // --- scenes ---
  // Loads the first scene at once (no frame needed).
  void Boot(const std::string& sceneName);
  void LoadScene(const std::string& name, LoadSceneMode mode) override;
  Scene& activeScene() const override { return *active_; }
  void SetActiveScene(Scene& scene) override { active_ = &scene; }
  std::vector<Scene*> loadedScenes() const override;
  Scene* GetSceneByName(const std::string& name) const override;
  bool loadPending() const override { return loadCursor_ < loadRequests_.size() || !nextFrameLoads_.empty(); }

  // --- objects ---
  SceneObject& CreateObject(std::string name, Scene* scene = nullptr) override;
  SceneObject& Instantiate(const std::string& templateName, const Vec3& position = {},
                           const Quat& rotation = Quat::identity(), Node* parent = nullptr) override;
  void Destroy(SceneObject& object) override;
  void Destroy(Component& component) override;
  SceneObject& Spawn(const std::string& templateName, const Vec3& position = {},
                     const Quat& rotation = Quat::identity(), Node* parent = nullptr) override {
    return pool_.Spawn(templateName, position, rotation, parent);
  }
  void Despawn(SceneObject& object) override { pool_.Despawn(object); }
  void FillPool(const std::string& templateName, size_t count, Scene& scene) override {
    pool_.Fill(templateName, count, scene);
  }
  ObjectPool& pool() { return pool_; }
  void MoveToKeepAlive(SceneObject& object) override;
  SceneObject* FindObject(const std::string& name) const override;
  void GetRootObjects(const Scene& scene, std::vector<SceneObject*>& out) const override;
  const std::vector<Component*>& components() const override { return components_; }
  size_t objectCount() const { return objects_.size(); }

  // Tells every module, then every active component, the app was paused or resumed.
  void ApplicationPause(bool paused);

  // Builds objects into a scratch scene and throws them away unawoken: content
  // validation at start-up.
  void BuildAndDiscard(const std::function<void(Scene&)>& build);

 private:
  // What scene objects and components tell the engine about themselves.
  friend class SceneObject;
  friend class Component;
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  void OnComponentAttached(Component& c);
  void OnHierarchyActivation(SceneObject& root);
  void OnComponentEnabled(Component& c, bool enabled);

  void RunPendingStarts();
  void QueueStart(Component& c);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void FlushAwakes();
  void ProcessLoads();
  // A single-mode load's first half: every scene but the keep-alive one is unloaded
  // and its objects disabled and destroyed before the new scene exists.
  void UnloadScenes();
  void RunDestroyHooks();
  void FreeDestroyed();
  void TearDown();
  void MarkDestroyed(SceneObject& object);

  static Engine* current_;

  Clock clock_;
  RandomSource random_;
  RoutineScheduler routines_;
  LayerTable layers_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::unique_ptr<ObjectFactory> factory_;
  ObjectPool pool_{*this};

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* keepAlive_ = nullptr;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;
  struct LoadRequest {
    std::string name;
    LoadSceneMode mode;
  };
  std::vector<LoadRequest> loadRequests_;
  size_t loadCursor_ = 0;                    // requests before it have begun loading
  bool changingScenes_ = false;              // a load is unloading the old scenes or building its own
  std::vector<LoadRequest> nextFrameLoads_;  // asked for meanwhile

  LiveComponents live_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;
  unsigned long long componentsAttached_ = 0;
  std::vector<Component*> startQueue_;
  std::vector<Component*> awakeQueue_;
  size_t awakeCursor_ = 0;
  int buildDepth_ = 0;
  // Destroyed, waiting for their OnDisable and OnDestroy.
  std::vector<SceneObject*> destroyedObjects_;
  std::vector<Component*> destroyedComponents_;
  // Past their hooks, waiting to be freed at the frame's tear-down.
  std::vector<SceneObject*> doomedObjects_;
  std::vector<Component*> doomedComponents_;
  // Room kept for the tear-down's own lists between frames.
  std::vector<SceneObject*> spareObjects_;
  std::vector<Component*> spareQueued_, spareHooked_;
  std::vector<Node*> orphans_;
  // Objects whose active-in-hierarchy flag changed, for the activations under way.
  std::vector<std::pair<SceneObject*, bool>> activationChanges_;
};

}  // namespace engine
