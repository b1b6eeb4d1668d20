#pragma once
// Builds scenes and object templates from content. The content module implements
// it; the core only asks for objects by name.

#include <string>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Engine;
class Node;
class Scene;
class SceneObject;

class ObjectFactory {
 public:
  virtual ~ObjectFactory() = default;
  virtual bool HasScene(const std::string& name) const = 0;
  virtual bool HasTemplate(const std::string& name) const = 0;
  // Builds every object of scene `name` into `scene`.
  virtual void BuildScene(Engine& engine, const std::string& name, Scene& scene) = 0;
  // Builds one instance of template `name` in `scene`, under `parent` when given.
  virtual SceneObject& BuildTemplate(Engine& engine, const std::string& name, Scene& scene, Node* parent,
                                     const Vec3& position, const Quat& rotation) = 0;
};

}  // namespace engine
