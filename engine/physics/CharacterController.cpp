#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/ControllerSweeps.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeQueries.h"

namespace engine {

namespace {

// The most contacts one Move reports (three phases of a few slides each).
constexpr int kMaxHitsPerMove = 3 * CharacterController::kMaxSlideIterations;
// A sweep that meets a surface at a grazing angle backs off at most this many skins.
constexpr float kMinBackOffCosine = 0.1f;
constexpr float kRecoveryExtra = 1e-4f;
// Walking down slopes steeper than this (degrees) is not followed, whatever the limit.
constexpr float kMaxFollowedSlope = 80.0f;

enum class Phase { Up, Side, Down };

struct MoveHits {
  std::array<ControllerColliderHit, kMaxHitsPerMove> hits;
  int count = 0;
};

}  // namespace

void CharacterController::height(float value) {
  height_ = value;
  ShapeChanged();
}

void CharacterController::radius(float value) {
  radius_ = value;
  ShapeChanged();
}

Vec3 CharacterController::worldCenter() const { return node().position() + center_; }

CollisionFlags CharacterController::Move(const Vec3& delta) {
  // The world it registered with when enabled; a controller that is off has none.
  if (world_) world_->Flush();
  detail::ColliderState* cs = state_;
  if (!cs || destroyed()) {
    // A controller that is off stays where it is, as its collisions are off too.
    velocity_ = Vec3{};
    collisionFlags_ = CollisionFlags::None;
    return collisionFlags_;
  }
  PhysicsWorld& w = *world_;
  const detail::ShapeQueries& queries = w.queries();
  const auto& shape = static_cast<const btCapsuleShape&>(*cs->shape);
  const LayerMask mask = w.CollisionMaskOf(sceneObject().layer());
  const Node* self = &node();
  const float cosSlope = std::cos(slopeLimit_ * Mathf::Deg2Rad);
  const float skin = std::max(skinWidth_, 0.0f);
  auto pose = [](const Vec3& c) { return btTransform(btQuaternion::getIdentity(), ToBt(c)); };

  const Vec3 start = node().position();
  Vec3 c = start + center_;
  const bool wasGrounded = isGrounded();

  if (enableOverlapRecovery_) {
    struct Deepest : detail::OverlapVisitor {
      float depth = 0;
      btVector3 normal{0, 1, 0};
      bool Visit(detail::ColliderState&, const btVector3& n, float d) override {
        if (d < depth) {
          depth = d;
          normal = n;
        }
        return true;
      }
    };
    for (int i = 0; i < kMaxRecoveryIterations; ++i) {
      Deepest deepest;
      queries.Overlap(shape, pose(c), mask, false, self, deepest, true);
      if (deepest.depth >= -kRecoveryExtra) break;
      // The normal points from the obstacle towards the capsule.
      c += FromBt(deepest.normal) * (-deepest.depth + kRecoveryExtra);
    }
  }

  CollisionFlags flags = CollisionFlags::None;
  MoveHits hits;
  const float moveLength = delta.magnitude();
  const Vec3 moveDirection = moveLength > 0 ? delta / moveLength : Vec3{};
  const Vec3 moveStart = c;

  bool landed = false;  // the down phase met walkable ground
  detail::ControllerSweeps sweeps(queries, shape, mask, self);

  auto slide = [&](Vec3 motion, Phase phase, bool report) {
    for (int iter = 0; iter < kMaxSlideIterations; ++iter) {
      const float dist = motion.magnitude();
      if (dist < 1e-6f) return;
      const Vec3 dir = motion / dist;
      detail::SweepHit h;
      if (!sweeps.Sweep(ToBt(c), ToBt(c + dir * (dist + skin)), h)) {
        c += motion;
        return;
      }
      const float hitDist = h.fraction * (dist + skin);
      const float facing = std::max(-Vec3::Dot(dir, h.normal), kMinBackOffCosine);
      const float travel = Mathf::Clamp(hitDist - skin / facing, 0.0f, dist);
      c += dir * travel;
      const bool walkable = h.normal.y >= cosSlope;
      if (report) {
        switch (phase) {
          case Phase::Up:
            flags |= CollisionFlags::Above;
            break;
          case Phase::Side:
            flags |= walkable ? CollisionFlags::Below : CollisionFlags::Sides;
            break;
          case Phase::Down:
            flags |= h.normal.y > 0 ? CollisionFlags::Below : CollisionFlags::Sides;
            break;
        }
        if (hits.count < kMaxHitsPerMove) {
          ControllerColliderHit& hit = hits.hits[static_cast<size_t>(hits.count++)];
          hit.controller = Ref<CharacterController>(this);
          hit.collider = Ref<Collider>(h.leaf->collider);
          hit.node = Ref<Node>(&h.leaf->collider->node());
          hit.rigidbody = Ref<RigidBody>(h.leaf->attached);
          hit.point = h.point;
          hit.normal = h.normal;
          hit.moveDirection = moveDirection;
          hit.moveLength = (c - moveStart).magnitude();
        }
      }
      Vec3 rest = dir * (dist - travel);
      switch (phase) {
        case Phase::Up:
          return;  // a ceiling ends the climb
        case Phase::Side: {
          // Walls (and slopes too steep to walk) are slid along horizontally, so the
          // capsule never climbs them; walkable slopes are followed.
          Vec3 n = h.normal;
          if (!walkable) {
            n = h.normal.horizontal().normalized();
            if (n == Vec3{}) return;
          }
          rest = Vec3::ProjectOnPlane(rest, n);
          break;
        }
        case Phase::Down:
          if (walkable) {
            landed = true;
            return;
          }
          rest = Vec3::ProjectOnPlane(rest, h.normal);
          break;
      }
      motion = rest;
    }
  };

  if (moveLength >= minMoveDistance_) {
    const Vec3 side = delta.horizontal();
    const float up = std::max(delta.y, 0.0f);
    const float down = std::max(-delta.y, 0.0f);
    const float step = wasGrounded && side.sqrMagnitude() > 1e-10f ? std::max(stepOffset_, 0.0f) : 0.0f;
    const float steepest = std::tan(Mathf::Clamp(slopeLimit_, 0.0f, kMaxFollowedSlope) * Mathf::Deg2Rad);
    const float stepDown = std::max(step, side.magnitude() * steepest);
    // No sweep of this move takes the capsule further from here than all its phases
    // put end to end.
    sweeps.Gather(ToBt(c), 2 * (up + step) + side.magnitude() + down + stepDown + 2 * skin);
    const float before = c.y;
    if (up + step > 0) slide(Vec3(0, up + step, 0), Phase::Up, up > 0);
    const float stepRisen = std::max(0.0f, (c.y - before) - up);
    if (side.sqrMagnitude() > 0) slide(side, Phase::Side, true);
    if (down + stepRisen > 0) slide(Vec3(0, -(down + stepRisen), 0), Phase::Down, true);
    if (step > 0 && up == 0 && !landed) {
      // Walking over the top of a slope or off a low ledge: the ground drops away
      // faster than the move goes down. Follow it down by a step, or by as much as the
      // steepest walkable slope falls over this move, as long as there is walkable
      // ground there; otherwise the capsule leaves the ground where it is. A move that
      // goes up (a jump) is left to leave the ground.
      const Vec3 beforeStepDown = c;
      const CollisionFlags flagsBefore = flags;
      const int hitsBefore = hits.count;
      slide(Vec3(0, -stepDown, 0), Phase::Down, true);
      if (!landed) {
        c = beforeStepDown;
        flags = flagsBefore;
        hits.count = hitsBefore;
      }
    }
  }

  node().position(c - center_);
  // The controller's own collision object follows at once, for queries in this step.
  queries.MoveObject(*cs->object, pose(c));
  cs->lastPosition = node().position();
  cs->lastRotation = node().rotation();

  const float dt = Time::deltaTime();
  velocity_ = dt > 0 ? (node().position() - start) / dt : Vec3{};
  collisionFlags_ = flags;

  for (int i = 0; i < hits.count; ++i) {
    const ControllerColliderHit& hit = hits.hits[static_cast<size_t>(i)];
    if (destroyed() || !hit.collider) continue;
    SceneObject& o = sceneObject();
    for (size_t k = 0; k < o.components().size(); ++k) {
      Component* comp = o.components()[k].get();
      if (!comp->destroyed() && comp->isActiveAndEnabled()) comp->OnControllerColliderHit(hit);
    }
  }
  return flags;
}

}  // namespace engine
