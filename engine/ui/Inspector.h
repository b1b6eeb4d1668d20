#pragma once
// The developer's inspector, an immediate-mode GUI window: the loaded scenes'
// objects as a tree, and for the selected object its node, its active flag and
// every component's properties, editable while the game runs. Each edit goes
// through the class's property table, so the class's setters run.

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class ComponentRegistry;
class Engine;
class SceneObject;
class Node;

class Inspector {
 public:
  explicit Inspector(const ComponentRegistry& registry) : registry_(registry) {}

  bool open() const { return open_; }
  void open(bool value) { open_ = value; }
  void Toggle() { open_ = !open_; }

  SceneObject* selected() const { return selected_.get(); }
  void Select(SceneObject* object) { selected_ = Ref<SceneObject>(object); }

  // Draws the window when open; runs inside the GUI frame.
  void Draw(Engine& engine);

 private:
  void DrawTree(Node& node);
  void DrawSelected(SceneObject& object);
  void DrawNode(Node& node);

  const ComponentRegistry& registry_;
  bool open_ = false;
  Ref<SceneObject> selected_;
  std::string lastError_;
  std::vector<SceneObject*> roots_;  // this frame's, reused
};

}  // namespace engine
