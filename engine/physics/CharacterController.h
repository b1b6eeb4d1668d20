#pragma once
// An upright capsule moved by code: Move(delta) sweeps it through the world, slides
// it along what it meets, climbs steps up to `stepOffset` (and, walking on, follows
// the ground down as far, over ledges and slope tops) and reports each contact to
// OnControllerColliderHit of the components on its object. It applies no gravity of
// its own (the game does). It is itself a collider: triggers and queries see it, and
// dynamic bodies bump off it. It never collides with colliders on its own object or
// below it, nor with triggers.

#include "engine/content/PropertyTable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"

namespace engine {

class CharacterController : public Collider {
 public:
  // Collide-and-slide passes per phase of a move.
  static constexpr int kMaxSlideIterations = 4;
  // Overlap recovery passes per move.
  static constexpr int kMaxRecoveryIterations = 4;

  // Moves by `delta` (world units) and returns which sides touched something.
  CollisionFlags Move(const Vec3& delta);

  // Whether the capsule touched ground (a surface below it) during the last Move.
  bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  // The distance actually travelled by the last Move over the step it ran in.
  const Vec3& velocity() const { return velocity_; }

  // Total height, caps included.
  float height() const { return height_; }
  void height(float value);
  float radius() const { return radius_; }
  void radius(float value);
  // Steepest walkable slope in degrees; steeper faces are walls.
  float slopeLimit() const { return slopeLimit_; }
  void slopeLimit(float value) { slopeLimit_ = value; }
  // Highest ledge the capsule climbs, or steps down, while moving sideways on the ground.
  float stepOffset() const { return stepOffset_; }
  void stepOffset(float value) { stepOffset_ = value; }
  // Gap kept between the capsule and what it touches.
  float skinWidth() const { return skinWidth_; }
  void skinWidth(float value) { skinWidth_ = value; }
  // Moves shorter than this are not carried out.
  float minMoveDistance() const { return minMoveDistance_; }
  void minMoveDistance(float value) { minMoveDistance_ = value; }
  // When on, a Move first pushes the capsule out of anything it overlaps.
  bool enableOverlapRecovery() const { return enableOverlapRecovery_; }
  void enableOverlapRecovery(bool value) { enableOverlapRecovery_ = value; }

  // World centre of the capsule.
  Vec3 worldCenter() const;

  static void Properties(PropertyDeclaration<CharacterController>& s) {
    s.Add("height", &CharacterController::height_).Above(0)
        .Add("radius", &CharacterController::radius_).Above(0)
        .Add("slopeLimit", &CharacterController::slopeLimit_).Range(0, 180)
        .Add("stepOffset", &CharacterController::stepOffset_).AtLeast(0)
        .Add("skinWidth", &CharacterController::skinWidth_).AtLeast(0)
        .Add("minMoveDistance", &CharacterController::minMoveDistance_).AtLeast(0)
        .Add("enableOverlapRecovery", &CharacterController::enableOverlapRecovery_)
        .Add("center", &CharacterController::center_)
        .Add("interpolate", &CharacterController::interpolate_);
  }

 private:
  float height_ = 2.0f;
  float radius_ = 0.5f;
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.08f;
  float minMoveDistance_ = 0.001f;
  bool enableOverlapRecovery_ = true;
  CollisionFlags collisionFlags_ = CollisionFlags::None;
  Vec3 velocity_;
};

}  // namespace engine
