#pragma once
// Instances of object templates kept for reuse. Effects and pick-ups come and go
// many times a minute; building each from its template costs allocations in the
// middle of play, so an object that has played its part goes back to its
// template's spare instances (inactive, in its scene) and the next one asked for
// is one of those, put back as it was built: its objects' poses, parents, active
// flags and components' enabled flags. Its components see OnDisable when it goes
// back and OnEnable when it comes out again (Awake and Start run once, for the
// first use), so a component that a pooled template carries does its per-use
// set-up in OnEnable. Components added at run time stay.
//
// The spares are objects of their scene like any other: they go with it.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class EngineView;
class Node;
class Scene;
class SceneObject;

class ObjectPool {
 public:
  explicit ObjectPool(EngineView& engine) : engine_(engine) {}

  // An instance of `templateName` at `position` and `rotation` (in the world),
  // under `parent` when given: a spare one of the scene it goes into, or a new one.
  SceneObject& Spawn(const std::string& templateName, const Vec3& position, const Quat& rotation, Node* parent);
  // Sends an object made by Spawn back to the spares; an object within one only
  // hides until that one's next use; any other object is destroyed.
  void Despawn(SceneObject& object);

  // Makes spares of `templateName` in `scene` until it has `count` there, so that
  // play takes them up rather than building new ones. They are built under a
  // switched-off holder: none of them wakes, plays its sound or enters the physics
  // world until it is spawned.
  void Fill(const std::string& templateName, size_t count, Scene& scene);

  // Spare instances of a template (live ones, in any scene).
  size_t spareCount(const std::string& templateName) const;
  // Instances this pool has made, of every template, spare or in use (or gone with
  // their scene).
  size_t madeCount() const;

 private:
  struct Spares {
    std::string templateName;
    std::vector<Ref<SceneObject>> objects;
    size_t made = 0;
  };
  Spares& SparesOf(const std::string& templateName);

  EngineView& engine_;
  std::vector<Spares> pools_;  // a handful of templates: found by a walk
};

}  // namespace engine
