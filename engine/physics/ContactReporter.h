#pragma once
// Contacts as enter events: after each step, the pairs of colliders that touch now but
// did not at the step before, told to the components on both sides (and on the body
// each side moves with). Its buffers keep their room from step to step.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

class LayerMatrix;

class ContactReporter {
 public:
  ContactReporter();
  // Finds the pairs that began to touch in the step just taken.
  void Gather(btDispatcher& dispatcher, const LayerMatrix& matrix);
  // Tells both sides of each; a callback may destroy either.
  void Deliver();

 private:
  struct PairRecord {
    std::uint64_t key;
    btPersistentManifold* manifold;
    ColliderState* a;
    ColliderState* b;
    bool trigger;
  };
  struct ContactEvent {
    bool trigger = false;
    Ref<Collider> a, b;
    Collision forA, forB;
  };
  std::vector<PairRecord> pairs_;
  std::vector<std::uint64_t> previousKeys_, currentKeys_;
  std::vector<ContactEvent> events_;
};

}  // namespace engine::detail
