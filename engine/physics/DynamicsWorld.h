#pragma once
// Bullet's dynamics world, with its list of predictive contacts kept between steps.
// Bullet makes those contacts each step for the continuous bodies moving faster than
// their size (ragdoll bones as they fall, coins) and empties the list by freeing it,
// so every such step allocated it again; here it is emptied and its room kept.
// The contacts live in the dispatcher's list of manifolds until the next step, and
// no pair owns them, so taking an object out does not take them with it: here it
// does, or they would go on naming an object that has been freed.
// Only the module's sources include it.

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void removeRigidBody(btRigidBody* body) override {
    ReleasePredictiveContactsOf(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    // A body goes on through removeRigidBody, which lets go of its contacts.
    if (!btRigidBody::upcast(object)) ReleasePredictiveContactsOf(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
  }

 protected:
  void createPredictiveContacts(btScalar timeStep) override {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
    m_predictiveManifolds.resizeNoInitialize(0);
    if (m_nonStaticRigidBodies.size() > 0) {
      createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
    }
  }

 private:
  void ReleasePredictiveContactsOf(const btCollisionObject* object) {
    for (int i = 0; i < m_predictiveManifolds.size();) {
      btPersistentManifold* m = m_predictiveManifolds[i];
      if (m->getBody0() != object && m->getBody1() != object) {
        ++i;
        continue;
      }
      m_dispatcher1->releaseManifold(m);
      m_predictiveManifolds.removeAtIndex(i);
    }
  }
};

}  // namespace engine::detail
