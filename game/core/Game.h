#pragma once
// The level controller of "LevelScene". For now it only makes sure the
// application root exists, so that a process started straight in the level
// scene gets the scene flow; the level's state machine builds on this.

#include "game/core/SingletonComponent.h"

class Game : public SingletonComponent<Game> {
 public:
  enum class GameState { Idle, Play, Revive, Fail, Success };

  GameState state() const { return state_; }
  void Start() override;

 private:
  GameState state_ = GameState::Idle;
};
