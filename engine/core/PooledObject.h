#pragma once
// Rides on the root of an instance made by ObjectPool: which template's spares it
// goes back to, and how its objects were when it was built.

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class PooledObject final : public Component {
 public:
  explicit PooledObject(size_t pool) : pool_(pool) {}

  size_t pool() const { return pool_; }
  bool spare() const { return spare_; }
  // The root's own active flag as built: what a reused instance comes out with.
  bool builtActive() const { return parts_.empty() || parts_.front().active; }
  void spare(bool value) { spare_ = value; }

  // Notes the instance as it stands: done once, right after it is built.
  void Remember();
  // Puts every object of the instance back as Remember found it; the root keeps
  // its own active flag and goes to the top of its scene.
  void Restore();

 private:
  struct Part {
    Ref<SceneObject> object;
    Ref<SceneObject> parent;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale;
    bool active = true;
    size_t firstComponent = 0;  // into enabled_, one flag per component it had
    size_t componentCount = 0;
  };
  void RememberTree(SceneObject& object, SceneObject* parent);

  size_t pool_;
  bool spare_ = false;
  std::vector<Part> parts_;
  std::vector<char> enabled_;
};

}  // namespace engine
