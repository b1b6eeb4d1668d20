// Drops a bouncing sphere onto a box and prints its height every third of a
// second while it bounces, then where it rests, to six places. The browser
// build runs this against Bullet rebuilt from its documentation's sources and the
// native build against Debian's libraries: the two numbers must agree, or the
// rebuilt physics is not the physics the game was tuned on.
#include <btBulletDynamicsCommon.h>

#include <cstdio>

int main() {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));

  btBoxShape groundShape(btVector3(50, 1, 50));
  btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
  ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
  world.addRigidBody(&ground);

  btSphereShape ballShape(0.5f);
  btVector3 inertia;
  ballShape.calculateLocalInertia(1, inertia);
  btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
  btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &ballShape, inertia));
  ball.setRestitution(0.6f);
  ground.setRestitution(0.8f);
  world.addRigidBody(&ball);

  for (int i = 1; i <= 300; ++i) {
    world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    if (i % 20 == 0) std::printf("%.6f\n", ball.getWorldTransform().getOrigin().y());
  }
  world.removeRigidBody(&ball);
  world.removeRigidBody(&ground);
  return 0;
}
