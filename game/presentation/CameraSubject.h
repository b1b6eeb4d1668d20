#pragma once
// What the follow camera needs to know of the character it follows: where it is,
// whether it lies dead, whether the finger may steer the view, and its damage
// event. The player implements it; the camera finds the first live component that
// does, so the camera does not depend on the player's library (the player drives
// the camera, not the other way round).

#include "engine/core/Event.h"

namespace engine {
class Node;
}

class CameraSubject {
 public:
  virtual ~CameraSubject() = default;

  // The node the camera follows when nothing else is asked for.
  virtual engine::Node& FollowedNode() = 0;
  // The node the camera watches while the character lies dead (its main bone).
  virtual engine::Node& WatchedWhenDead() = 0;
  virtual bool LiesDead() const = 0;
  // The character is neither dead nor attacking and takes touch input.
  virtual bool TakesFingerLook() const = 0;
  // Raised with the damage after every damaging blow.
  virtual engine::Event<int>& DamageReceived() = 0;
};
