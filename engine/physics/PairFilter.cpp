#include "engine/physics/PairFilter.h"

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RigidBody.h"

namespace engine::detail {

namespace {

// What the filter needs to know about a Bullet object.
struct Info {
  int layer = 0;
  const RigidBody* attached = nullptr;
  const Node* node = nullptr;
  bool isStatic = false;
  bool isController = false;
  bool isTrigger = false;
  bool empty = false;      // a body without solid colliders
  bool simulated = false;  // moved by the simulation: a dynamic body or what rides on one
};

Info Describe(const btCollisionObject* o) {
  Info info;
  if (o->getUserIndex() == kStandaloneObject) {
    const auto* cs = static_cast<const ColliderState*>(o->getUserPointer());
    info.layer = cs->collider->sceneObject().layer();
    info.attached = cs->attached;
    info.isStatic = cs->isStatic;
    info.isController = cs->isController;
    info.isTrigger = cs->isTrigger;
    info.node = &cs->collider->node();
    info.simulated = cs->attached && !cs->attached->isKinematic();
  } else {
    const auto* bs = static_cast<const BodyState*>(o->getUserPointer());
    info.layer = bs->body->sceneObject().layer();
    info.attached = bs->body;
    info.node = &bs->body->node();
    info.empty = bs->colliders.empty();
    info.simulated = !bs->body->isKinematic();
  }
  return info;
}

}  // namespace

bool PairFilter::MayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
  const Info ia = Describe(a);
  const Info ib = Describe(b);
  if (ia.empty || ib.empty) return false;
  if (ia.isStatic && ib.isStatic) return false;
  // Solid things that neither move the other (kinematic bodies, static colliders) do
  // not touch: animated bones stand in the ground and in each other all the time.
  auto meets = [](const Info& i) { return i.simulated || i.isTrigger || i.isController; };
  if (!meets(ia) && !meets(ib)) return false;
  if (ia.attached && ia.attached == ib.attached) return false;
  if (!matrix_.Collide(ia.layer, ib.layer)) return false;
  auto controllerAllows = [](const Info& controller, const Info& other) {
    if (!controller.isController) return true;
    if (other.isStatic && !other.isTrigger) return false;  // the controller sweeps against these itself
    return !other.node->IsChildOf(*controller.node);
  };
  return controllerAllows(ia, ib) && controllerAllows(ib, ia);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return MayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                  static_cast<const btCollisionObject*>(p1->m_clientObject));
}

}  // namespace engine::detail
