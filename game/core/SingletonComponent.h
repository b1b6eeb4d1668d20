#pragma once
// Base of every scene component of which one instance is reachable from anywhere
// (`Game`, `PlayerController`, `AdManager`). The scene owns the component; the
// static slot only observes it, and reads empty once the component is destroyed.

#include <string>

#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "game/core/InvalidOperationError.h"
#include "game/core/SecondInstance.h"

template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The registered instance. Code that runs after every component of the scene
  // exists reads it directly: a direct read never searches and never fails.
  static inline engine::Ref<T> instance;

  static T& Instance() { return GetInstance(); }

  static T& GetInstance() {
    if (T* live = instance.get()) return *live;
    instance = engine::FindFirstObjectOfType<T>();
    if (T* found = instance.get()) return *found;
    throw InvalidOperationError("There is no " + engine::TypeName<T>() + "!");
  }

  static bool HasInstance() {
    if (instance) return true;
    instance = engine::FindFirstObjectOfType<T>();
    return static_cast<bool>(instance);
  }

  // A subclass with its own creation code calls this first.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (T* current = instance.get(); current && current != self) {
      engine::Log::Error(TwoInstancesMessage<T>());
    }
    instance = self;
  }

  // A displaced duplicate leaves the newer registration alone.
  void OnDestroy() override {
    if (instance.get() == static_cast<T*>(this)) instance.reset();
  }
};
