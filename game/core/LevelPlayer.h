#pragma once
// What the level controller asks of the player character: place it, hold it
// behind the start screen, release it, stop it, revive it, and read its coins,
// its follow camera and its main bone. The player's controller implements it;
// the level finds the first live component that does, so the core does not
// depend on the player's library (the player builds on the core).

#include "engine/core/Event.h"

namespace engine {
class Component;
class Node;
}  // namespace engine

class LevelPlayer {
 public:
  virtual ~LevelPlayer() = default;

  // The component that implements this, for its object and node.
  virtual engine::Component& playerComponent() = 0;

  // The character moves on its own while this is on.
  virtual void run(bool value) = 0;
  // Touch input is accepted while this is on.
  virtual void inputActive(bool value) = 0;
  // Coins collected in this level.
  virtual int realCoins() const = 0;
  // Raised when the player is knocked out.
  virtual engine::Event<>& KnockedOut() = 0;

  // Moves the player onto the node's position and rotation and turns the follow camera at once.
  virtual void SetTransform(const engine::Node& startTransform) = 0;
  // Holds the player still, framed by the idle camera, until StartLevel.
  virtual void WaitForStartLevel() = 0;
  virtual void StartLevel() = 0;
  virtual void Revive() = 0;

  // The follow camera controller and its camera component; empty when the level has none.
  virtual engine::Component* followCamera() const = 0;
  virtual engine::Component* followCameraView() const = 0;
  // The node of the character's main bone; empty when it has none.
  virtual engine::Node* MainBone() const = 0;

 protected:
  LevelPlayer() = default;
  LevelPlayer(const LevelPlayer&) = default;
  LevelPlayer& operator=(const LevelPlayer&) = default;
};
