#pragma once
// Which Bullet objects may touch: never two static ones, never two solid ones that
// the simulation moves neither of, never the parts of one body, never layers the
// collision matrix keeps apart, and a character controller only meets
// what it does not sweep against itself. Bullet asks when a pair first overlaps and,
// through the dispatcher, again at every step, so layer changes take effect on pairs
// that already exist.

#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

class LayerMatrix;

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const LayerMatrix& matrix) : matrix_(matrix) {}
  bool MayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const LayerMatrix& matrix_;
};

class FilteringDispatcher : public btCollisionDispatcher {
 public:
  FilteringDispatcher(btCollisionConfiguration* config, const PairFilter& filter)
      : btCollisionDispatcher(config), filter_(filter) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return btCollisionDispatcher::needsCollision(a, b) && filter_.MayTouch(a, b);
  }

 private:
  const PairFilter& filter_;
};

}  // namespace engine::detail
