/*
 * Owns the life of the physics world: it sets Bullet up, runs the step, takes colliders, bodies
 * and joints in and out, and cuts every link at teardown. Register only queues a component, sets
 * its pending_ flag and marks the world dirty, leaving the placing to a flush; Unregister takes
 * effect at once. A step carries node poses into Bullet, simulates, writes poses back and only
 * then delivers contacts. The components' world_, state_ and pending_ fields mirror where they
 * stand, so both sides must change together.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactReporter.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VectorRemoval.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;

PhysicsWorld::Impl::Impl() {
  // Bullet asks the filter when a pair is about to enter the cache, so it has to be in place
  // before the first object is added.
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(btVector3(0, -9.81f, 0));
  // Static geometry is re-boxed only when its node moves.
  world.setForceUpdateAllAabbs(false);
  // New pairs are looked for once a step, all moved boxes against both trees
  // together, not one query per box as each moves: a level's animated bones all
  // move every step.
  broadphase.m_deferedcollide = true;
}

// Components can outlive the world, so each one has its pointers back into it cleared. Joints go
// first because a Bullet constraint refers to the bodies it connects.
PhysicsWorld::Impl::~Impl() {
  for (auto& j : joints) {
    if (j->constraint) world.removeConstraint(j->constraint.get());
    if (j->joint) {
      j->joint->state_ = nullptr;
      j->joint->world_ = nullptr;
    }
  }
  for (auto& b : bodies) {
    world.removeRigidBody(b->rb.get());
    b->body->state_ = nullptr;
    b->body->world_ = nullptr;
  }
  for (auto& c : colliders) {
    if (c->object) world.removeCollisionObject(c->object.get());
    c->collider->state_ = nullptr;
    c->collider->world_ = nullptr;
  }
  // Queued colliders and bodies are held by Ref, so one that has since died comes back null and is
  // passed over.
  for (const Ref<Collider>& ref : pendingColliders) {
    if (Collider* c = ref.get(); c && c->pending_) {
      c->pending_ = false;
      c->world_ = nullptr;
    }
  }
  for (const Ref<RigidBody>& ref : pendingBodies) {
    if (RigidBody* b = ref.get(); b && b->pending_) {
      b->pending_ = false;
      b->world_ = nullptr;
    }
  }
  for (Joint* j : pendingJoints) {
    j->pending_ = false;
    j->world_ = nullptr;
  }
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* o) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    // A manifold can exist while only the bounding boxes overlap; without contact points nothing
    // rests on the object.
    if (m->getNumContacts() == 0) continue;
    // Takes the opposite side of the manifold, or null when the object is on neither side.
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
    if (other && !other->isStaticObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

// Finds the collider behind a Bullet object. The user index says what the user pointer holds, so
// it must be checked before either cast.
ColliderState* detail::LeafOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kStandaloneObject) return static_cast<ColliderState*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  const auto* bs = static_cast<const BodyState*>(object->getUserPointer());
  if (bs->direct) return bs->colliders[0];
  const int n = bs->compound->getNumChildShapes();
  if (n == 0) return nullptr;
  // An index that names no child falls back to the first: with three children, -1 and 3 both give
  // child 0, while 2 is kept.
  if (childIndex < 0 || childIndex >= n) childIndex = 0;
  return static_cast<ColliderState*>(bs->compound->getChildShape(childIndex)->getUserPointer());
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// Defaulted here because unique_ptr can destroy Impl only where its full definition is known.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Engine& engine) { return engine.GetModule<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::AddTo(Engine& engine) {
  PhysicsWorld& w = engine.AddModule(std::make_unique<PhysicsWorld>());
  // With any other kind of factory the world keeps the gravity set in its constructor.
  if (auto* content = dynamic_cast<ContentLibrary*>(engine.factory())) w.LoadSettings(*content);
  return w;
}

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& m = *impl_;
  m.SyncFromNodes();
  // Zero substeps makes Bullet advance by exactly dt in one go, with no leftover time carried over
  // or interpolated.
  m.world.stepSimulation(dt, 0, dt);
  m.WriteToNodes();
  // Standalone colliders parented under a body have just moved with its node; without this second
  // sync Bullet would hold their old poses until the next step.
  m.SyncStandalone();
  m.contacts.Gather(m.dispatcher, m.matrix);
  // Runs after the poses are written, so event handlers see nodes where the step left them.
  m.contacts.Deliver();
  // Joints whose bodies arrived during this step connect before the next one.
  if (!m.pendingJoints.empty()) m.dirty = m.jointsDue = true;
}

int PhysicsWorld::collisionObjectCount() const { return impl_->world.getNumCollisionObjects(); }

int PhysicsWorld::jointCount() const { return impl_->world.getNumConstraints(); }

void PhysicsWorld::Flush() { impl_->Flush(); }

detail::ShapeQueries& PhysicsWorld::queries() { return impl_->queries; }

void PhysicsWorld::BodyPropertiesChanged(RigidBody& body) {
  if (body.state_) impl_->ApplyBodyProperties(*body.state_);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
  // Registering again while queued or placed does nothing, which keeps a collider from being
  // queued twice.
  if (c.pending_ || c.state_) return;
  c.world_ = this;
  c.pending_ = true;
  impl_->pendingColliders.push_back(&c);
  impl_->dirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
  c.pending_ = false;
  impl_->RemoveCollider(c);
  c.world_ = nullptr;
}

void PhysicsWorld::Register(RigidBody& b) {
  if (b.pending_ || b.state_) return;
  b.world_ = this;
  b.pending_ = true;
  impl_->pendingBodies.push_back(&b);
  impl_->dirty = true;
}

void PhysicsWorld::Unregister(RigidBody& b) {
  b.pending_ = false;
  impl_->RemoveBody(b);
  b.world_ = nullptr;
}

void PhysicsWorld::Register(Joint& j) {
  if (j.pending_ || j.state_) return;
  j.world_ = this;
  j.pending_ = true;
  impl_->pendingJoints.push_back(&j);
  impl_->dirty = impl_->jointsDue = true;
}

void PhysicsWorld::Unregister(Joint& j) {
  if (j.pending_) {
    // pendingJoints holds raw pointers, so a leaving joint must be erased, or the world's
    // destructor could write to a dead one.
    detail::EraseValue(impl_->pendingJoints, &j);
    detail::EraseValue(impl_->scratchJoints, &j);
    j.pending_ = false;
  }
  impl_->DisconnectJoint(j);
  j.world_ = nullptr;
}

}  // namespace engine
