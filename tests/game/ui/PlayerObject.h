#pragma once
// The smallest player a level's UI tests need: its controller over a movement
// controller and a capsule, as a scene's object in JSON.

namespace ui_test {

inline const char* kPlayerObject = R"({"name": "Player", "layer": "Player", "components": [
    {"type": "CharacterController", "height": 2, "radius": 0.5},
    {"type": "PlayerMovementController",
     "walkForce": {"speed": 5, "speedLimit": 5, "attack": 0.02, "sustain": 0.1},
     "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1}},
    {"type": "PlayerController"}]})";

}  // namespace ui_test
