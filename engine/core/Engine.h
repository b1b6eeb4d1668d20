#pragma once
// The engine: owns the scene objects, the scenes, the clocks, the random source,
// the routines and the modules, and runs one frame in the documented order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Layers.h"
#include "engine/core/LiveComponents.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

struct EngineSettings {
  float fixedDeltaTime = 0.02f;
  std::uint32_t seed = 5489u;
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running; there is one at a time.
  static Engine& Current();
  static bool HasCurrent();

  // --- the frame ---
  void Frame(float realDeltaSeconds);
  Clock& clock() { return clock_; }
  RandomSource& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }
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

  // --- scenes ---
  // Loads the first scene at once (no frame needed).
  void Boot(const std::string& sceneName);
  // A request that completes at the end of this frame's late work; one asked for
  // while a load unloads or builds scenes waits for the next frame's.
  void LoadScene(const std::string& name, LoadSceneMode mode);
  Scene& activeScene() const { return *active_; }
  void SetActiveScene(Scene& scene) { active_ = &scene; }
  // Loaded scenes, the keep-alive scene first.
  std::vector<Scene*> loadedScenes() const;
  Scene* GetSceneByName(const std::string& name) const;
  bool loadPending() const { return loadCursor_ < loadRequests_.size() || !nextFrameLoads_.empty(); }
  Event<const Scene&, LoadSceneMode> sceneLoaded;

  // --- objects ---
  // A new empty object in the active scene (or `scene`).
  SceneObject& CreateObject(std::string name, Scene* scene = nullptr);
  SceneObject& Instantiate(const std::string& templateName, const Vec3& position = {},
                           const Quat& rotation = Quat::identity(), Node* parent = nullptr);
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  void MoveToKeepAlive(SceneObject& object);

  // The first component of type T on an active object of the loaded scenes.
  template <class T>
  T* FindFirstObjectOfType() const {
    for (Component* c : components_) {
      if (c->destroyed() || !c->sceneObject().activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    for (Component* c : components_) {
      if (c->destroyed() || !c->sceneObject().activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
  }
  SceneObject* FindObject(const std::string& name) const;
  // The live objects of a scene that have no parent, in creation order.
  void GetRootObjects(const Scene& scene, std::vector<SceneObject*>& out) const;
  // Every live component in creation order.
  const std::vector<Component*>& components() const { return components_; }
  size_t objectCount() const { return objects_.size(); }
  // The live cameras, lights, renderers, canvases, ... by type.
  LiveComponents& liveComponents() { return live_; }

  // Tells every active component the app was paused or resumed.
  void ApplicationPause(bool paused);

  // Builds objects into a scratch scene and throws them away unawoken: content
  // validation at start-up.
  void BuildAndDiscard(const std::function<void(Scene&)>& build);

  // --- used by SceneObject and the content loader ---
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  void OnComponentAttached(Component& c);
  void OnHierarchyActivation(SceneObject& root);
  void OnComponentEnabled(Component& c, bool enabled);

 private:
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
};

// Short forms for game code.
inline SceneObject& Instantiate(const std::string& templateName, const Vec3& position = {},
                                const Quat& rotation = Quat::identity(), Node* parent = nullptr) {
  return Engine::Current().Instantiate(templateName, position, rotation, parent);
}
inline void Destroy(SceneObject& object) { Engine::Current().Destroy(object); }
inline void Destroy(Component& component) { Engine::Current().Destroy(component); }
template <class T>
T* FindFirstObjectOfType() {
  return Engine::Current().FindFirstObjectOfType<T>();
}

}  // namespace engine
