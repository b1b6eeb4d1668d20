#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>

#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::JointState;

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kTouchDistance = 0.01f;
constexpr float kMinMass = 1e-4f;
// The continuous sweep's sphere, as a share of the body's half thickness (inside it).
constexpr float kSweptSphereShare = 0.9f;

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) {
    *it = v.back();
    v.pop_back();
  }
}

// Removes v[i] by moving the last element into its place; `moved` learns its new index.
template <class T, class F>
void SwapRemove(std::vector<T>& v, size_t i, F&& moved) {
  if (i + 1 != v.size()) {
    v[i] = std::move(v.back());
    moved(v[i], i);
  }
  v.pop_back();
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// The pose Bullet should hold for a standalone collider.
btTransform StandaloneTransform(const ColliderState& cs) {
  const Node& n = cs.collider->node();
  const Vec3 p = n.position();
  if (cs.isController) return btTransform(btQuaternion::getIdentity(), ToBt(p + cs.collider->center()));
  const Quat q = n.rotation();
  return ToBt(p + q * Vec3::Scale(cs.collider->center(), n.lossyScale()), q);
}

// The node of the body `b` (its depth in the hierarchy orders pose write-back).
int Depth(const Node& n) {
  int d = 0;
  for (const Node* p = n.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// ---------------------------------------------------------------- Impl basics

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  filter.impl = this;
  dispatcher.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(btVector3(0, -9.81f, 0));
  // Static geometry is re-boxed only when its node moves.
  world.setForceUpdateAllAabbs(false);
  for (auto& row : matrix) row = 0xffffffffu;
  pairs.reserve(256);
  previousKeys.reserve(256);
  currentKeys.reserve(256);
  events.reserve(64);
}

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

PhysicsWorld::Impl::Info PhysicsWorld::Impl::Describe(const btCollisionObject* o) const {
  Info info;
  if (o->getUserIndex() == detail::kStandaloneObject) {
    const auto* cs = static_cast<const ColliderState*>(o->getUserPointer());
    info.layer = cs->collider->sceneObject().layer();
    info.attached = cs->attached;
    info.isStatic = cs->isStatic;
    info.isController = cs->isController;
    info.isTrigger = cs->isTrigger;
    info.node = &cs->collider->node();
  } else {
    const auto* bs = static_cast<const BodyState*>(o->getUserPointer());
    info.layer = bs->body->sceneObject().layer();
    info.attached = bs->body;
    info.node = &bs->body->node();
    info.empty = bs->colliders.empty();
  }
  return info;
}

bool PhysicsWorld::Impl::ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
  const Info ia = Describe(a);
  const Info ib = Describe(b);
  if (ia.empty || ib.empty) return false;
  if (ia.isStatic && ib.isStatic) return false;
  if (ia.attached && ia.attached == ib.attached) return false;
  if (!owner.LayersCollide(ia.layer, ib.layer)) return false;
  auto controllerAllows = [](const Info& controller, const Info& other) {
    if (!controller.isController) return true;
    if (other.isStatic && !other.isTrigger) return false;  // the controller sweeps against these itself
    return !other.node->IsChildOf(*controller.node);
  };
  return controllerAllows(ia, ib) && controllerAllows(ib, ia);
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* o) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
    if (other && !other->isStaticObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return impl->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
}

ColliderState* detail::LeafOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kStandaloneObject) return static_cast<ColliderState*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  const auto* bs = static_cast<const BodyState*>(object->getUserPointer());
  if (bs->direct) return bs->colliders[0];
  const int n = bs->compound->getNumChildShapes();
  if (n == 0) return nullptr;
  if (childIndex < 0 || childIndex >= n) childIndex = 0;
  return static_cast<ColliderState*>(bs->compound->getChildShape(childIndex)->getUserPointer());
}

bool PhysicsWorld::Impl::LeafPasses(const ColliderState* cs, LayerMask mask, bool hitTriggers,
                                    const Node* excludeSubtree) const {
  if (!cs) return false;
  const Collider* c = cs->collider;
  if (c->destroyed()) return false;
  if (!mask.Contains(c->sceneObject().layer())) return false;
  if (cs->isTrigger && !hitTriggers) return false;
  if (excludeSubtree && c->node().IsChildOf(*excludeSubtree)) return false;
  return true;
}

bool PhysicsWorld::Impl::HitsTriggers(QueryTriggerInteraction q) const {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers());
}

// ---------------------------------------------------------------- shapes

bool PhysicsWorld::Impl::BuildShape(Collider& c, ColliderState& cs) {
  const Vec3 s = c.node().lossyScale();
  const Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
    const float r = std::max(cc->radius(), 0.001f);
    cs.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, cc->height() - 2.0f * r));
    cs.isController = true;
  } else if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    const Vec3 half = Vec3::Scale(box->size(), scale) * 0.5f;
    const btVector3 h(std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f));
    auto shape = std::make_unique<btBoxShape>(h);
    shape->setMargin(std::min(btScalar(0.04), h.minAxis() == 0 ? h.x() * 0.5f : h[h.minAxis()] * 0.5f));
    cs.shape = std::move(shape);
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
    const float k = std::max(scale.x, std::max(scale.y, scale.z));
    cs.shape = std::make_unique<btSphereShape>(std::max(sphere->radius() * k, 0.001f));
  } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
    const int axis = Mathf::Clamp(capsule->direction(), 0, 2);
    const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
    const float across = axis == 0   ? std::max(scale.y, scale.z)
                         : axis == 1 ? std::max(scale.x, scale.z)
                                     : std::max(scale.x, scale.y);
    const float r = std::max(capsule->radius() * across, 0.001f);
    const float cylinder = std::max(0.0f, capsule->height() * along - 2.0f * r);
    if (axis == 0) {
      cs.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    } else if (axis == 1) {
      cs.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    } else {
      cs.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    }
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    const int vertexCount = static_cast<int>(v.size());
    std::string problem;
    if (t.empty() || t.size() % 3 != 0) problem = "needs triangles as a non-empty list of vertex index triples";
    for (int i : t) {
      if (problem.empty() && (i < 0 || i >= vertexCount)) {
        problem =
            "has a triangle index " + std::to_string(i) + " outside its " + std::to_string(vertexCount) + " vertices";
      }
    }
    if (!problem.empty()) {
      Log::Error("MeshCollider on '" + c.sceneObject().name() + "' " + problem + "; it stays out of the physics world");
      return false;
    }
    cs.meshVertices.reserve(v.size() * 3);
    for (const Vec3& p : v) {
      cs.meshVertices.push_back(p.x * s.x);
      cs.meshVertices.push_back(p.y * s.y);
      cs.meshVertices.push_back(p.z * s.z);
    }
    cs.meshIndices = t;
    cs.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(t.size() / 3), cs.meshIndices.data(), static_cast<int>(3 * sizeof(int)), vertexCount,
        cs.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    cs.shape = std::make_unique<btBvhTriangleMeshShape>(cs.meshArray.get(), true);
  } else {
    Log::Error("unknown collider type on '" + c.sceneObject().name() + "'");
    return false;
  }
  cs.shape->setUserPointer(&cs);
  return true;
}

// ---------------------------------------------------------------- placing

RigidBody* PhysicsWorld::Impl::FindBodyFor(const Collider& c) const {
  for (const Node* n = &c.node(); n; n = n->parent()) {
    const auto [first, last] = bodiesByObject.equal_range(&n->sceneObject());
    for (auto it = first; it != last; ++it) {
      if (!it->second->destroyed()) return it->second;
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::PlaceCollider(Collider& c) {
  c.pending_ = false;
  auto owned = std::make_unique<ColliderState>();
  ColliderState& cs = *owned;
  cs.collider = &c;
  cs.isTrigger = c.isTrigger();
  if (!BuildShape(c, cs)) return;
  RigidBody* rb = FindBodyFor(c);
  cs.attached = rb;
  const bool isMesh = dynamic_cast<MeshCollider*>(&c) != nullptr;
  if (rb && !cs.isTrigger && !cs.isController && !isMesh) {
    BodyState& bs = *rb->state_;
    const Node& bn = rb->node();
    const Quat bodyRot = bn.rotation();
    const Node& cn = c.node();
    const Quat rot = cn.rotation();
    const Vec3 pos = cn.position() + rot * Vec3::Scale(c.center(), cn.lossyScale());
    const Quat inv = Quat::Inverse(bodyRot);
    cs.childIndex = bs.compound->getNumChildShapes();
    bs.compound->addChildShape(ToBt(inv * (pos - bn.position()), inv * rot), cs.shape.get());
    cs.bodySlot = bs.colliders.size();
    bs.colliders.push_back(&cs);
    cs.body = &bs;
    MarkShapeDirty(bs);
  } else {
    cs.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cs.object;
    o.setCollisionShape(cs.shape.get());
    o.setUserIndex(detail::kStandaloneObject);
    o.setUserPointer(&cs);
    cs.isStatic = !rb && !cs.isController;
    int flags = o.getCollisionFlags();
    if (cs.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (cs.isStatic) {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      o.setActivationState(DISABLE_DEACTIVATION);
    }
    o.setCollisionFlags(flags);
    o.setWorldTransform(StandaloneTransform(cs));
    cs.lastPosition = c.node().position();
    cs.lastRotation = c.node().rotation();
    arriving.push_back(&o);
    cs.standaloneSlot = standalone.size();
    standalone.push_back(&cs);
  }
  c.state_ = &cs;
  cs.slot = colliders.size();
  colliders.push_back(std::move(owned));
}

void PhysicsWorld::Impl::AddArrivingObjects() {
  // Bullet's box tree takes what arrives one by one and grows lopsided when thousands
  // of neighbours arrive in order (each insert then walks a long branch): a large batch
  // goes in spread out, in a fixed order so that runs stay reproducible.
  const size_t n = arriving.size();
  size_t stride = 1;
  if (n > kOrderedBatch) {
    stride = kSpreadStride;
    while (std::gcd(stride, n) != 1) ++stride;
  }
  for (size_t i = 0; i < n; ++i) {
    world.addCollisionObject(arriving[(i * stride) % n], btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
  }
  arriving.clear();
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  ColliderState* cs = c.state_;
  if (!cs) return;
  if (cs->body) {
    BodyState& bs = *cs->body;
    WakeTouching(bs.rb.get());
    if (bs.direct) {
      // Bullet holds this very shape: take the body out until the next flush gives it its new one.
      if (bs.rb->isInWorld()) world.removeRigidBody(bs.rb.get());
      bs.rb->setCollisionShape(bs.compound.get());
      bs.direct = false;
    }
    // Bullet moves the last child into the freed place.
    bs.compound->removeChildShapeByIndex(cs->childIndex);
    if (cs->childIndex < bs.compound->getNumChildShapes()) {
      static_cast<ColliderState*>(bs.compound->getChildShape(cs->childIndex)->getUserPointer())->childIndex =
          cs->childIndex;
    }
    SwapRemove(bs.colliders, cs->bodySlot, [](ColliderState* moved, size_t i) { moved->bodySlot = i; });
    MarkShapeDirty(bs);
  } else if (cs->object) {
    WakeTouching(cs->object.get());
    world.removeCollisionObject(cs->object.get());
    SwapRemove(standalone, cs->standaloneSlot, [](ColliderState* moved, size_t i) { moved->standaloneSlot = i; });
  }
  c.state_ = nullptr;
  SwapRemove(colliders, cs->slot, [](const std::unique_ptr<ColliderState>& moved, size_t i) { moved->slot = i; });
}

void PhysicsWorld::Impl::MarkShapeDirty(BodyState& bs) {
  if (bs.shapeDirty) return;
  bs.shapeDirty = true;
  dirtyBodies.push_back(&bs);
  dirty = true;
}

void PhysicsWorld::Impl::ApplyBodyProperties(BodyState& bs) {
  RigidBody& b = *bs.body;
  btRigidBody& rb = *bs.rb;
  const bool inWorld = rb.isInWorld();
  if (inWorld) world.removeRigidBody(&rb);
  bs.compound->recalculateLocalAabb();
  // One collider: Bullet gets its shape, and the body's frame moves onto it.
  const btTransform nodePose = bs.NodePose();
  bs.direct = bs.colliders.size() == 1;
  if (bs.direct) {
    bs.offset = bs.compound->getChildTransform(0);
    rb.setCollisionShape(bs.colliders[0]->shape.get());
  } else {
    bs.offset.setIdentity();
    rb.setCollisionShape(bs.compound.get());
  }
  bs.SetNodePose(nodePose, true);
  const bool hasShape = !bs.colliders.empty();
  const float mass = b.isKinematic() ? 0.0f : std::max(b.mass(), kMinMass);
  btVector3 inertia(0, 0, 0);
  if (mass > 0 && hasShape) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
  rb.setMassProps(mass, inertia);
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.isKinematic()) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  }
  rb.setCollisionFlags(flags);
  // Drag per second as content gives it, turned into Bullet's damping at the fixed step.
  const float dt = b.sceneObject().engine().clock().fixedDeltaTime;
  auto damping = [dt](float drag) {
    if (drag <= 0 || dt <= 0) return 0.0f;
    return Mathf::Clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
  };
  rb.setDamping(damping(b.drag()), damping(b.angularDrag()));
  const auto c = b.constraints();
  rb.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                               HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                               HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
  rb.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
  rb.updateInertiaTensor();
  ApplyContinuousCollision(bs);
  world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (b.useGravity()) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(world.getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  if (b.isKinematic()) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::ApplyContinuousCollision(BodyState& bs) {
  btRigidBody& rb = *bs.rb;
  const RigidBody& b = *bs.body;
  if (b.collisionDetectionMode() != CollisionDetectionMode::Continuous || b.isKinematic() || bs.colliders.empty()) {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
    return;
  }
  // Half the body's thinnest extent: a step that moves it further than that is swept
  // with a sphere that fits inside it, and stops where the sphere first touches.
  btVector3 lo, hi;
  rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * btScalar(0.5);
  const btScalar thickness = half[half.minAxis()];
  rb.setCcdMotionThreshold(thickness);
  rb.setCcdSweptSphereRadius(thickness * kSweptSphereShare);
}

void PhysicsWorld::Impl::CreateBody(RigidBody& b) {
  b.pending_ = false;
  auto owned = std::make_unique<BodyState>();
  BodyState& bs = *owned;
  bs.body = &b;
  bs.compound = std::make_unique<btCompoundShape>(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, bs.compound.get(), btVector3(0, 0, 0));
  bs.rb = std::make_unique<btRigidBody>(info);
  bs.rb->setUserIndex(detail::kBodyObject);
  bs.rb->setUserPointer(&bs);
  const Node& n = b.node();
  bs.lastPosition = n.position();
  bs.lastRotation = n.rotation();
  const btTransform t = ToBt(bs.lastPosition, bs.lastRotation);
  bs.rb->setWorldTransform(t);
  bs.rb->setInterpolationWorldTransform(t);
  b.state_ = &bs;
  bodies.push_back(std::move(owned));
  bodiesByObject.emplace(&b.sceneObject(), &b);
  ApplyBodyProperties(bs);
  if (!b.isKinematic()) {
    if (b.hasPendingVelocity_) bs.rb->setLinearVelocity(ToBt(b.pendingVelocity_));
    if (b.hasPendingAngularVelocity_) bs.rb->setAngularVelocity(ToBt(b.pendingAngularVelocity_));
    bs.rb->applyCentralForce(ToBt(b.pendingForce_));
    bs.rb->applyTorque(ToBt(b.pendingTorque_));
  }
  b.hasPendingVelocity_ = b.hasPendingAngularVelocity_ = false;
  b.pendingVelocity_ = b.pendingAngularVelocity_ = b.pendingForce_ = b.pendingTorque_ = Vec3{};

  // Colliders already in the world that now belong to this body move into its shape.
  scratchColliders.clear();
  b.sceneObject().GetComponentsInChildren<Collider>(scratchColliders);
  for (Collider* c : scratchColliders) {
    if (c->state_ && c->state_->attached != &b && FindBodyFor(*c) == &b) {
      RemoveCollider(*c);
      c->pending_ = true;
      pendingColliders.push_back(c);
      dirty = true;
    }
  }
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& b) {
  BodyState* bs = b.state_;
  if (!bs) return;
  // Joints on this body go first; they wait to reconnect.
  for (size_t i = 0; i < joints.size();) {
    JointState& js = *joints[i];
    if (js.a == &b || js.b == &b) {
      Joint* j = js.joint;
      DisconnectJoint(*j);
      if (!j->destroyed() && j->isActiveAndEnabled()) {
        j->pending_ = true;
        pendingJoints.push_back(j);
        dirty = jointsDue = true;
      }
      continue;
    }
    ++i;
  }
  WakeTouching(bs->rb.get());
  world.removeRigidBody(bs->rb.get());
  // Its colliders go back to waiting: they become static or join another body.
  auto requeue = [this](Collider& c) {
    if (!c.destroyed() && c.isActiveAndEnabled()) {
      c.pending_ = true;
      pendingColliders.push_back(&c);
      dirty = true;
    }
  };
  while (!bs->colliders.empty()) {
    Collider& c = *bs->colliders.back()->collider;
    RemoveCollider(c);
    requeue(c);
  }
  // Standalone followers that moved with this body re-place too.
  for (size_t i = 0; i < standalone.size();) {
    if (standalone[i]->attached == &b) {
      Collider& c = *standalone[i]->collider;
      RemoveCollider(c);
      requeue(c);
      continue;
    }
    ++i;
  }
  EraseValue(dirtyBodies, bs);  // after its colliders left, which marked it
  const auto [first, last] = bodiesByObject.equal_range(&b.sceneObject());
  for (auto it = first; it != last; ++it) {
    if (it->second == &b) {
      bodiesByObject.erase(it);
      break;
    }
  }
  b.state_ = nullptr;
  for (auto& p : bodies) {
    if (p.get() == bs) {
      p = std::move(bodies.back());
      bodies.pop_back();
      break;
    }
  }
}

// ---------------------------------------------------------------- joints

namespace {

// A frame whose first axis is `primary` and second as close to `secondary` as possible.
btMatrix3x3 Basis(const Vec3& primary, const Vec3& secondary) {
  btVector3 x = ToBt(primary);
  if (x.length2() < 1e-8f) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(secondary);
  y -= x * x.dot(y);
  if (y.length2() < 1e-8f) {
    const btVector3 ref = btFabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0);
    y = ref - x * x.dot(ref);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

}  // namespace

void PhysicsWorld::Impl::ConnectJoint(Joint& j) {
  j.pending_ = false;
  RigidBody* a = j.GetComponent<RigidBody>();
  RigidBody* b = j.connectedBody().get();
  if (!a || !b || a == b || !a->state_ || !b->state_) {
    j.pending_ = true;
    return;
  }
  btRigidBody& ra = *a->state_->rb;
  btRigidBody& rb = *b->state_->rb;
  // Bullet's hinge turns about the frame's z axis and the cone twists about its x axis.
  btTransform frameA;
  frameA.setOrigin(ToBt(Vec3::Scale(j.anchor(), a->node().lossyScale())));
  if (j.kind() == Joint::Kind::Hinge) {
    const btMatrix3x3 m = Basis(j.axis(), j.swingAxis());
    frameA.setBasis(btMatrix3x3(m[0][1], m[0][2], m[0][0], m[1][1], m[1][2], m[1][0], m[2][1], m[2][2], m[2][0]));
  } else {
    frameA.setBasis(Basis(j.axis(), j.swingAxis()));
  }
  if (!j.hasRest_) {
    // The joint starts at rest: its frame in B is where the frame in A sits now.
    const btTransform nodeA = ToBt(a->node().position(), a->node().rotation());
    const btTransform nodeB = ToBt(b->node().position(), b->node().rotation());
    const btTransform inB = nodeB.inverse() * nodeA * frameA;
    j.restPositionInConnected_ = FromBt(inB.getOrigin());
    j.restRotationInConnected_ = FromBt(inB.getRotation());
    j.hasRest_ = true;
  }
  // Frames are kept in Bullet's body frames, which may sit off the nodes.
  frameA = a->state_->offset.inverse() * frameA;
  const btTransform frameB = b->state_->offset.inverse() * ToBt(j.restPositionInConnected_, j.restRotationInConnected_);
  auto owned = std::make_unique<JointState>();
  owned->joint = &j;
  owned->a = a;
  owned->b = b;
  switch (j.kind()) {
    case Joint::Kind::Fixed:
      owned->constraint = std::make_unique<btFixedConstraint>(ra, rb, frameA, frameB);
      break;
    case Joint::Kind::Hinge: {
      auto hinge = std::make_unique<btHingeConstraint>(ra, rb, frameA, frameB);
      hinge->setLimit(j.lowAngle() * Mathf::Deg2Rad, j.highAngle() * Mathf::Deg2Rad);
      owned->constraint = std::move(hinge);
      break;
    }
    case Joint::Kind::ConeTwist: {
      auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
      cone->setLimit(j.swing1() * Mathf::Deg2Rad, j.swing2() * Mathf::Deg2Rad, j.twist() * Mathf::Deg2Rad);
      owned->constraint = std::move(cone);
      break;
    }
    case Joint::Kind::Point:
      owned->constraint = std::make_unique<btPoint2PointConstraint>(ra, rb, frameA.getOrigin(), frameB.getOrigin());
      break;
  }
  world.addConstraint(owned->constraint.get(), !j.enableCollision());
  ra.activate(true);
  rb.activate(true);
  j.state_ = owned.get();
  joints.push_back(std::move(owned));
}

void PhysicsWorld::Impl::DisconnectJoint(Joint& j) {
  JointState* js = j.state_;
  if (!js) return;
  world.removeConstraint(js->constraint.get());
  // What the joint held may have fallen asleep in its grip.
  js->constraint->getRigidBodyA().activate(true);
  js->constraint->getRigidBodyB().activate(true);
  j.state_ = nullptr;
  for (auto& p : joints) {
    if (p.get() == js) {
      p = std::move(joints.back());
      joints.pop_back();
      break;
    }
  }
}

// ---------------------------------------------------------------- flush and sync

void PhysicsWorld::Impl::Flush() {
  if (!dirty) return;
  dirty = false;
  // Bodies first, so that colliders placed after them find them.
  while (!pendingBodies.empty()) {
    scratchBodies.clear();
    scratchBodies.swap(pendingBodies);
    for (const Ref<RigidBody>& ref : scratchBodies) {
      RigidBody* b = ref.get();
      if (!b || !b->pending_) continue;
      if (b->destroyed() || !b->isActiveAndEnabled()) {
        b->pending_ = false;
        continue;
      }
      CreateBody(*b);
    }
  }
  while (!pendingColliders.empty()) {
    scratchPending.clear();
    scratchPending.swap(pendingColliders);
    for (const Ref<Collider>& ref : scratchPending) {
      Collider* c = ref.get();
      if (!c || !c->pending_) continue;
      if (c->destroyed() || !c->isActiveAndEnabled()) {
        c->pending_ = false;
        continue;
      }
      PlaceCollider(*c);
    }
  }
  scratchBodies.clear();
  scratchPending.clear();
  AddArrivingObjects();
  for (BodyState* bs : dirtyBodies) {
    bs->shapeDirty = false;
    ApplyBodyProperties(*bs);
    // Joints on it were made against its old frame.
    for (size_t i = 0; i < joints.size();) {
      if (joints[i]->a == bs->body || joints[i]->b == bs->body) {
        Joint* j = joints[i]->joint;
        DisconnectJoint(*j);
        j->pending_ = true;
        pendingJoints.push_back(j);
        jointsDue = true;
        continue;
      }
      ++i;
    }
    if (bs->rb->getBroadphaseHandle()) {
      world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(bs->rb->getBroadphaseHandle(), &dispatcher);
    }
  }
  dirtyBodies.clear();
  if (jointsDue && !pendingJoints.empty()) {
    scratchJoints.clear();
    scratchJoints.swap(pendingJoints);
    for (Joint* j : scratchJoints) {
      if (!j->pending_) continue;
      if (j->destroyed() || !j->isActiveAndEnabled()) {
        j->pending_ = false;
        continue;
      }
      ConnectJoint(*j);
      if (j->pending_) pendingJoints.push_back(j);  // its bodies are not there yet
    }
  }
  jointsDue = false;
}

void PhysicsWorld::Impl::SyncFromNodes() {
  // Anything destroyed since the last step leaves the world now, before Bullet sees it again.
  for (size_t i = 0; i < bodies.size();) {
    RigidBody& b = *bodies[i]->body;
    if (b.destroyed()) {
      RemoveBody(b);
      b.world_ = nullptr;
      continue;
    }
    ++i;
  }
  for (size_t i = 0; i < standalone.size();) {
    Collider& c = *standalone[i]->collider;
    if (c.destroyed()) {
      RemoveCollider(c);
      c.world_ = nullptr;
      continue;
    }
    ++i;
  }
  Flush();
  for (auto& owned : bodies) {
    BodyState& bs = *owned;
    btRigidBody& rb = *bs.rb;
    const Node& n = bs.body->node();
    const Vec3 p = n.position();
    const Quat q = n.rotation();
    if (p != bs.lastPosition || !(q == bs.lastRotation)) {
      // Moved by code: the body jumps there (a kinematic one moves, for its push).
      bs.SetNodePose(ToBt(p, q), !bs.body->isKinematic());
      if (!bs.body->isKinematic()) rb.activate(true);
      world.updateSingleAabb(&rb);
      bs.lastPosition = p;
      bs.lastRotation = q;
    }
    if (bs.hasMovePosition || bs.hasMoveRotation) {
      // Only kinematic bodies show it on their node; dynamic ones write theirs anyway.
      btTransform t = bs.NodePose();
      if (bs.hasMovePosition) t.setOrigin(ToBt(bs.movePosition));
      if (bs.hasMoveRotation) t.setRotation(ToBt(bs.moveRotation));
      bs.SetNodePose(t, !bs.body->isKinematic());
      if (!bs.body->isKinematic()) rb.activate(true);
      world.updateSingleAabb(&rb);
      bs.hasMovePosition = bs.hasMoveRotation = false;
      bs.movedByCode = true;
    }
    bs.preStepVelocity = FromBt(rb.getLinearVelocity());
  }
  SyncStandalone();
}

void PhysicsWorld::Impl::SyncStandalone() {
  for (ColliderState* cs : standalone) {
    const Node& n = cs->collider->node();
    const Vec3 p = n.position();
    const Quat q = n.rotation();
    if (p == cs->lastPosition && q == cs->lastRotation) continue;
    cs->object->setWorldTransform(StandaloneTransform(*cs));
    world.updateSingleAabb(cs->object.get());
    if (cs->isStatic) WakeTouching(cs->object.get());
    cs->lastPosition = p;
    cs->lastRotation = q;
  }
}

void PhysicsWorld::Impl::WriteToNodes() {
  order.clear();
  for (auto& owned : bodies) {
    BodyState& bs = *owned;
    if (bs.body->isKinematic()) {
      // A kinematic body moved by MovePosition shows it on its node.
      if (bs.movedByCode) order.push_back({Depth(bs.body->node()), &bs});
      bs.movedByCode = false;
      continue;
    }
    if (!bs.rb->isActive() && bs.rb->getActivationState() == ISLAND_SLEEPING) continue;
    order.push_back({Depth(bs.body->node()), &bs});
  }
  // Parents first: a child's world pose is written against its parent's new one.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, bs] : order) {
    const btTransform t = bs->NodePose();
    Node& n = bs->body->node();
    n.position(FromBt(t.getOrigin()));
    n.rotation(FromBt(t.getRotation()));
    bs->lastPosition = n.position();
    bs->lastRotation = n.rotation();
  }
}

// ---------------------------------------------------------------- contacts

namespace {

void DeliverCollision(Collider& self, const Collision& collision) {
  auto send = [&](SceneObject& o) {
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (!c->destroyed() && c->isActiveAndEnabled()) c->OnCollisionEnter(collision);
    }
  };
  SceneObject& own = self.sceneObject();
  send(own);
  if (RigidBody* rb = self.attachedRigidbody(); rb && &rb->sceneObject() != &own && !rb->destroyed()) {
    send(rb->sceneObject());
  }
}

void DeliverTrigger(Collider& self, Collider& other) {
  auto send = [&](SceneObject& o) {
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (other.destroyed()) return;
      if (!c->destroyed() && c->isActiveAndEnabled()) c->OnTriggerEnter(other);
    }
  };
  SceneObject& own = self.sceneObject();
  send(own);
  if (RigidBody* rb = self.attachedRigidbody(); rb && &rb->sceneObject() != &own && !rb->destroyed()) {
    send(rb->sceneObject());
  }
}

}  // namespace

void PhysicsWorld::Impl::GatherContacts() {
  pairs.clear();
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    ColliderState* a = detail::LeafOf(oa, m->getContactPoint(0).m_index0);
    ColliderState* b = detail::LeafOf(ob, m->getContactPoint(0).m_index1);
    if (!a || !b || a == b) continue;
    if (a->collider->destroyed() || b->collider->destroyed()) continue;
    const bool trigger = a->isTrigger || b->isTrigger;
    // The character controller reports its own contacts while it moves.
    if (!trigger && (a->isController || b->isController)) continue;
    if (!owner.LayersCollide(a->collider->sceneObject().layer(), b->collider->sceneObject().layer())) continue;
    float closest = BT_LARGE_FLOAT;
    for (int k = 0; k < n; ++k) closest = std::min(closest, m->getContactPoint(k).getDistance());
    if (closest > (trigger ? 0.0f : kTouchDistance)) continue;
    pairs.push_back({PairKey(a->collider->id(), b->collider->id()), m, a, b, trigger});
  }
  std::sort(pairs.begin(), pairs.end(), [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });

  events.clear();
  currentKeys.clear();
  for (size_t i = 0; i < pairs.size(); ++i) {
    const PairRecord& p = pairs[i];
    if (i > 0 && pairs[i - 1].key == p.key) continue;  // one report per pair of colliders
    currentKeys.push_back(p.key);
    if (std::binary_search(previousKeys.begin(), previousKeys.end(), p.key)) continue;
    events.emplace_back();
    ContactEvent& e = events.back();
    e.trigger = p.trigger;
    e.a = Ref<Collider>(p.a->collider);
    e.b = Ref<Collider>(p.b->collider);
    if (p.trigger) continue;
    // Which side of the manifold is which collider.
    const bool aIsBody0 = detail::LeafOf(p.manifold->getBody0(), p.manifold->getContactPoint(0).m_index0) == p.a;
    auto velocityOf = [](const ColliderState* cs) {
      if (cs->body) return cs->body->preStepVelocity;
      return Vec3{};
    };
    const Vec3 va = velocityOf(p.a);
    const Vec3 vb = velocityOf(p.b);
    auto fill = [&](Collision& c, const ColliderState* self, const ColliderState* other, bool selfIsBody0,
                    const Vec3& vSelf, const Vec3& vOther) {
      c.collider = Ref<Collider>(other->collider);
      c.rigidbody = Ref<RigidBody>(other->attached);
      c.node = Ref<Node>(&other->collider->node());
      c.thisCollider = Ref<Collider>(self->collider);
      c.relativeVelocity = vOther - vSelf;
      c.contactCount = 0;
      const int n = std::min(p.manifold->getNumContacts(), Collision::kMaxContacts);
      for (int k = 0; k < n; ++k) {
        const btManifoldPoint& mp = p.manifold->getContactPoint(k);
        ContactPoint& cp = c.contacts[static_cast<size_t>(c.contactCount++)];
        // Bullet's normal points from body1 towards body0.
        cp.normal = selfIsBody0 ? FromBt(mp.m_normalWorldOnB) : -FromBt(mp.m_normalWorldOnB);
        cp.point = FromBt(selfIsBody0 ? mp.getPositionWorldOnB() : mp.getPositionWorldOnA());
        cp.separation = mp.getDistance();
      }
    };
    fill(e.forA, p.a, p.b, aIsBody0, va, vb);
    fill(e.forB, p.b, p.a, !aIsBody0, vb, va);
  }
  previousKeys.swap(currentKeys);
}

void PhysicsWorld::Impl::DeliverContacts() {
  for (ContactEvent& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.trigger) {
      DeliverTrigger(*a, *b);
      if (e.a.get() && e.b.get()) DeliverTrigger(*b, *a);
    } else {
      DeliverCollision(*a, e.forA);
      if (e.a.get() && e.b.get()) DeliverCollision(*b, e.forB);
    }
  }
  // Keep the buffer's room but let go of the handles.
  for (ContactEvent& e : events) {
    e.a.reset();
    e.b.reset();
  }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Engine& engine) { return engine.GetModule<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::AddTo(Engine& engine) {
  PhysicsWorld& w = engine.AddModule(std::make_unique<PhysicsWorld>());
  if (auto* content = dynamic_cast<ContentLibrary*>(engine.factory())) w.LoadSettings(*content);
  return w;
}

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& m = *impl_;
  m.SyncFromNodes();
  m.world.stepSimulation(dt, 0, dt);
  m.WriteToNodes();
  m.SyncStandalone();
  m.GatherContacts();
  m.DeliverContacts();
  // Joints whose bodies arrived during this step connect before the next one.
  if (!m.pendingJoints.empty()) m.dirty = m.jointsDue = true;
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::gravity(const Vec3& value) {
  impl_->world.setGravity(ToBt(value));
  for (auto& b : impl_->bodies) {
    if (b->body->useGravity() && !b->body->isKinematic()) {
      b->rb->setGravity(ToBt(value));
      b->rb->activate(true);
    }
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
  auto set = [&](int a, int b) {
    if (ignore) {
      impl_->matrix[a] &= ~(1u << b);
    } else {
      impl_->matrix[a] |= 1u << b;
    }
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Pairs already made between these layers are re-judged.
  auto* cache = impl_->world.getPairCache();
  for (auto& b : impl_->bodies) {
    cache->cleanProxyFromPairs(b->rb->getBroadphaseHandle(), &impl_->dispatcher);
    if (!b->body->isKinematic()) b->rb->activate(true);  // what rested on a pair now apart falls
  }
  for (auto* cs : impl_->standalone) {
    if (!cs->isStatic) cache->cleanProxyFromPairs(cs->object->getBroadphaseHandle(), &impl_->dispatcher);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
  return (impl_->matrix[layerA] & (1u << layerB)) == 0;
}

LayerMask PhysicsWorld::CollisionMaskOf(int layer) const {
  if (layer < 0 || layer >= 32) return LayerMask::All();
  return LayerMask(impl_->matrix[layer]);
}

void PhysicsWorld::LoadSettings(const std::string& jsonText, const std::string& file) {
  ContentLocation where{file, "", "", ""};
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const Json::parse_error& e) {
    where.Fail(std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) where.Fail("expected an object of physics settings");
  for (auto it = j.begin(); it != j.end(); ++it) {
    where.field = it.key();
    if (it.key() == "gravity") {
      const Json& g = it.value();
      if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() || !g[2].is_number()) {
        where.Fail("expected [x, y, z]");
      }
      gravity(Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>()));
    } else if (it.key() == "ignoreCollisions") {
      const Json& list = it.value();
      if (!list.is_array()) where.Fail("expected a list of layer name pairs");
      for (size_t i = 0; i < list.size(); ++i) {
        where.field = "ignoreCollisions[" + std::to_string(i) + "]";
        const Json& pair = list[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
          where.Fail("expected a pair of layer names [\"A\", \"B\"]");
        }
        const int a = Layers::NameToLayer(pair[0].get<std::string>());
        const int b = Layers::NameToLayer(pair[1].get<std::string>());
        if (a < 0) where.Fail("no layer named \"" + pair[0].get<std::string>() + "\"");
        if (b < 0) where.Fail("no layer named \"" + pair[1].get<std::string>() + "\"");
        IgnoreLayerCollision(a, b, true);
      }
    } else {
      where.Fail("unknown physics setting");
    }
  }
}

void PhysicsWorld::LoadSettings(ContentLibrary& content) {
  if (!content.Exists(kSettingsFile)) return;
  const std::filesystem::path full = content.root() / kSettingsFile;
  LoadSettings(content.File(kSettingsFile).dump(), full.string());
}

int PhysicsWorld::collisionObjectCount() const { return impl_->world.getNumCollisionObjects(); }
int PhysicsWorld::jointCount() const { return impl_->world.getNumConstraints(); }

void PhysicsWorld::Flush() { impl_->Flush(); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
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
    EraseValue(impl_->pendingJoints, &j);
    EraseValue(impl_->scratchJoints, &j);
    j.pending_ = false;
  }
  impl_->DisconnectJoint(j);
  j.world_ = nullptr;
}

}  // namespace engine
