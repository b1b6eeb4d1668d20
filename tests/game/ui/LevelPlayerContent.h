#pragma once
// The level's player as the level UI's tests place it: enough of a character for
// the level controller to start, end and fail a level around it.

#include <string>

namespace level_test {

// The object, as an entry of a scene's "objects".
inline std::string PlayerObject() {
  return R"({"name": "Player", "layer": "Player", "components": [
         {"type": "CharacterController", "height": 2, "radius": 0.5},
         {"type": "PlayerMovementController",
          "walkForce": {"speed": 5, "speedLimit": 5, "attack": 0.02, "sustain": 0.1},
          "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1}},
         {"type": "PlayerController"}]})";
}

}  // namespace level_test
