#pragma once
// What game code sees of the engine: scenes, objects, lookups over their components,
// the clocks, the random source and routines. The frame, the modules and the
// plumbing that scene objects and the content loader need belong to Engine itself
// (engine/core/Engine.h), which game code does not include.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

class EngineView {
 public:
  // The running engine; there is one at a time. Throws when none runs.
  static EngineView& Current();
  static bool HasCurrent();

  // --- clocks, random numbers, routines ---
  virtual Clock& clock() = 0;
  virtual RandomSource& random() = 0;
  virtual RoutineScheduler& routines() = 0;

  // --- scenes ---
  // A request that completes at the end of this frame's late work; one asked for
  // while a load unloads or builds scenes waits for the next frame's.
  virtual void LoadScene(const std::string& name, LoadSceneMode mode) = 0;
  virtual Scene& activeScene() const = 0;
  virtual void SetActiveScene(Scene& scene) = 0;
  // Loaded scenes, the keep-alive scene first.
  virtual std::vector<Scene*> loadedScenes() const = 0;
  virtual Scene* GetSceneByName(const std::string& name) const = 0;
  virtual bool loadPending() const = 0;
  Event<const Scene&, LoadSceneMode> sceneLoaded;

  // --- objects ---
  // A new empty object in the active scene (or `scene`).
  virtual SceneObject& CreateObject(std::string name, Scene* scene = nullptr) = 0;
  virtual SceneObject& Instantiate(const std::string& templateName, const Vec3& position = {},
                                   const Quat& rotation = Quat::identity(), Node* parent = nullptr) = 0;
  virtual void Destroy(SceneObject& object) = 0;
  virtual void Destroy(Component& component) = 0;
  // Instantiate and Destroy for what comes and goes all through play: Spawn reuses
  // an instance of the template that Despawn sent back, as it was built (see
  // ObjectPool.h); Despawn destroys an object that Spawn did not make.
  virtual SceneObject& Spawn(const std::string& templateName, const Vec3& position = {},
                             const Quat& rotation = Quat::identity(), Node* parent = nullptr) = 0;
  virtual void Despawn(SceneObject& object) = 0;
  // Spares of a template made at a level's load, for Spawn to take up in its play.
  virtual void FillPool(const std::string& templateName, size_t count, Scene& scene) = 0;
  virtual void MoveToKeepAlive(SceneObject& object) = 0;

  // --- lookups ---
  // The first component of type T on an active object of the loaded scenes.
  template <class T>
  T* FindFirstObjectOfType() const {
    for (Component* c : components()) {
      if (c->destroyed() || !c->sceneObject().activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    for (Component* c : components()) {
      if (c->destroyed() || !c->sceneObject().activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
  }
  virtual SceneObject* FindObject(const std::string& name) const = 0;
  // The live objects of a scene that have no parent, in creation order.
  virtual void GetRootObjects(const Scene& scene, std::vector<SceneObject*>& out) const = 0;
  // Every live component in creation order.
  virtual const std::vector<Component*>& components() const = 0;

 protected:
  EngineView() = default;
  ~EngineView() = default;
  EngineView(const EngineView&) = delete;
  EngineView& operator=(const EngineView&) = delete;
};

// Short forms for game code.
inline SceneObject& Instantiate(const std::string& templateName, const Vec3& position = {},
                                const Quat& rotation = Quat::identity(), Node* parent = nullptr) {
  return EngineView::Current().Instantiate(templateName, position, rotation, parent);
}
inline void Destroy(SceneObject& object) { EngineView::Current().Destroy(object); }
inline SceneObject& Spawn(const std::string& templateName, const Vec3& position = {},
                          const Quat& rotation = Quat::identity(), Node* parent = nullptr) {
  return EngineView::Current().Spawn(templateName, position, rotation, parent);
}
inline void Despawn(SceneObject& object) { EngineView::Current().Despawn(object); }
inline void Destroy(Component& component) { EngineView::Current().Destroy(component); }
template <class T>
T* FindFirstObjectOfType() {
  return EngineView::Current().FindFirstObjectOfType<T>();
}

}  // namespace engine
