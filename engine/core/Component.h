#pragma once
// The base of every behaviour. All hooks are optional; the engine calls them in
// the frame order documented in ARCHITECTURE.md.

#include <string>

#include "engine/core/LifeToken.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Node;
class ProbeWriter;
struct Collision;
class Collider;
class LiveComponents;
struct ControllerColliderHit;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& sceneObject() const { return *owner_; }
  Node& node() const;
  const std::string& name() const;

  // A disabled component gets no ticks; its object's routines keep running.
  bool enabled() const { return enabled_; }
  void enabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Runs the routine at once up to its first wait; it ends with this component's
  // object being deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
  // App and tools.
  virtual void OnApplicationPause(bool) {}
  virtual void OnGui() {}
  // Adds this component's fields to a state snapshot (the trace's "probe" event).
  virtual void OnProbe(ProbeWriter&) const {}

  bool started() const { return started_; }
  // Rises with every component attached to the engine: ties in draw order go by it.
  unsigned long long creationOrder() const { return creationOrder_; }

 protected:
  // The engine's per-type lists of live components, for the types that renderers
  // and the UI walk every frame (a component lists itself in OnEnable).
  LiveComponents& liveComponents() const;

 private:
  friend class Engine;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not since
  bool startQueued_ = false;
  bool tornDown_ = false;  // OnDestroy has run; freed in this tear-down round
  unsigned long long creationOrder_ = 0;
};

}  // namespace engine
