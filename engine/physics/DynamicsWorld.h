#pragma once
// Bullet's dynamics world, with its list of predictive contacts kept between steps.
// Bullet makes those contacts each step for the continuous bodies moving faster than
// their size (ragdoll bones as they fall, coins) and empties the list by freeing it,
// so every such step allocated it again; here it is emptied and its room kept.
// Only the module's sources include it.

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar timeStep) override {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
    m_predictiveManifolds.resizeNoInitialize(0);
    if (m_nonStaticRigidBodies.size() > 0) {
      createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
    }
  }
};

}  // namespace engine::detail
