#pragma once
// A player standing on a floor, on real physics, for the coins and the power-ups:
// the level's kind of player (capsule, movement with its own hook tuning,
// controller, camera rig), its visible model from the game's own template and
// model, and the game's coin template and model.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/assets/GltfImporter.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"
#include "tests/support/PlayWorld.h"

namespace economy_test {

inline std::string SourceFile(const std::string& relative) {
  std::ifstream file(std::filesystem::path(TITANS_SOURCE_DIR) / relative, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class EconomyFixture {
 public:
  static constexpr float kDt = 0.02f;  // one physics step per frame

  EconomyFixture() {
    engine::AddModelImporters(world.library());
    audio = &world.engine().AddModule(std::make_unique<engine::AudioModule>());  // silent: no device
    for (const char* file :
         {"meshes/player.glb", "meshes/coin.glb", "templates/PlayerCharacter.json", "templates/Coin.json",
          "templates/CoinPickup.json", "assets/animation/PlayerController.json", "sounds/coin.wav"}) {
      world.WriteFile(file, SourceFile(std::string("content/") + file));
    }
  }

  // Boots a scene of the player at the origin and `objects` (JSON objects, each
  // followed by a comma). Every load writes a scene of its own: files are read once.
  void Boot(const std::string& objects = "") {
    const std::string scene = "Level" + std::to_string(loads_++);
    world.Scene(scene, R"({"objects": [)" + objects + R"(
      {"name": "Floor", "layer": "Solid", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "Rig", "position": [0, 3, -8], "components": [{"type": "CameraController", "cam": "Rig/Camera"}],
       "children": [{"name": "Camera", "components": [{"type": "Camera"}]}]},
      {"name": "Player", "layer": "Player", "position": [0, 1.0, 0], "components": [
         {"type": "CharacterController", "height": 2, "radius": 0.5},
         {"type": "PlayerMovementController",
          "walkForce": {"speed": 5, "speedLimit": 5, "attack": 0.02, "sustain": 0.1},
          "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1},
          "HookSpeedByDistance": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
          "MaxHookSpeed": 40, "MinHookSpeed": 22, "MinHookDistance": 5, "MaxHookDistance": 60},
         {"type": "PlayerController", "cameraController": "Rig"}],
       "children": [{"name": "Render", "template": "PlayerCharacter", "position": [0, -1, 0]},
                    {"name": "Shield", "position": [0, 0, 6], "components": [{"type": "BoxCollider", "size": [3, 3, 3]}]}]}
    ]})");
    world.engine().Boot(scene);
    player = &PlayerController::Instance();
    Step(2);
  }

  void Step(int frames = 1) { world.Step(frames, kDt); }
  engine::SceneObject* Find(const std::string& name) { return world.engine().FindObject(name); }
  // Objects of that name in play (a coin back in its pool is not).
  int Live(const std::string& name) {
    std::vector<engine::SceneObject*> roots;
    world.engine().GetRootObjects(world.engine().activeScene(), roots);
    int n = 0;
    for (engine::SceneObject* o : roots) n += o->name() == name && o->activeSelf() ? 1 : 0;
    return n;
  }

  engine::LogCapture log;  // keeps the player's log lines out of the test output
  testing_support::PlayWorld play;
  testing_support::TestWorld& world = play.world;
  PlayerController* player = nullptr;
  engine::AudioModule* audio = nullptr;

 private:
  int loads_ = 0;
};

}  // namespace economy_test
