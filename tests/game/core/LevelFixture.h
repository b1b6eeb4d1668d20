#pragma once
// A level for the level controller on the real engine: a player that records what
// the level asks of it, Titans that register and die on demand, five layouts
// whose start points stand apart, and win and lose camera rigs.

#include <string>
#include <vector>

#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "game/core/Game.h"
#include "game/core/LevelPlayer.h"
#include "game/core/LevelTitan.h"
#include "tests/game/core/GameCoreFixture.h"

namespace level_test {

// Stands for the follow camera controller and for its camera.
class TestRigPart : public engine::Component {};

class TestPlayer : public engine::Component, public LevelPlayer {
 public:
  std::vector<std::string> calls;
  bool running = false;
  bool input = false;
  int coins = 0;
  engine::Event<> death;

  engine::Component& playerComponent() override { return *this; }
  void run(bool value) override { running = value; }
  void inputActive(bool value) override { input = value; }
  int realCoins() const override { return coins; }
  engine::Event<>& KnockedOut() override { return death; }
  void SetTransform(const engine::Node& target) override {
    calls.push_back("SetTransform");
    node().SetPositionAndRotation(target.position(), target.rotation());
  }
  void WaitForStartLevel() override { calls.push_back("WaitForStartLevel"); }
  void StartLevel() override {
    calls.push_back("StartLevel");
    running = input = true;
  }
  void Revive() override { calls.push_back("Revive"); }
  engine::Component* followCamera() const override { return Part("FollowRig"); }
  engine::Component* followCameraView() const override { return Part("FollowRig/Cam"); }
  engine::Node* MainBone() const override { return node().Find("Root"); }

 private:
  static engine::Component* Part(const std::string& path) {
    auto* rig = engine::EngineView::Current().FindObject("FollowRig");
    engine::Node* n = rig ? (path == "FollowRig" ? &rig->node() : rig->node().Find("Cam")) : nullptr;
    return n ? n->sceneObject().GetComponent<TestRigPart>() : nullptr;
  }
};

// Registers when first active and leaves on destruction, as a Titan does.
class TestTitan : public LevelTitan {
 public:
  bool dead = false;
  bool IsDead() const override { return dead; }
  void Start() override { Game::Instance().RegisterTitan(*this); }
  void OnDestroy() override {
    if (Game::HasInstance()) Game::Instance().UnregisterTitan(*this);
  }
  // What the dying state does: mark itself dead, then tell the level.
  void Die() {
    dead = true;
    Game::Instance().TitanDied(*this);
  }
};

inline constexpr int kLayouts = 5;

class LevelFixture : public GameCoreFixture {
 public:
  // `objects`: more scene objects, each written as ", {...}".
  explicit LevelFixture(int titans = 1, const std::string& objects = "") {
    world.registry().Register<TestRigPart>();
    world.registry().Register<TestPlayer>();
    world.registry().Register<TestTitan>();
    std::string levels;
    for (int i = 0; i < kLayouts; ++i) {
      // Layout i puts the player at x = 10 i and holds a marker object named after it.
      world.Template("Layout" + std::to_string(i), R"({"name": "Layout)" + std::to_string(i) + R"(", "children": [
                       {"name": "PlayerStartPoint", "position": [)" +
                                                       std::to_string(10 * i) +
                                                       R"(, 0, 5], "rotation": [0, 90, 0]}]})");
      levels += (i ? ", " : "") + std::string("\"Layout") + std::to_string(i) + "\"";
    }
    world.Template("WinCamera", R"({"name": "WinCamera", "components": [
      {"type": "EasyVirtualParent", "position": true}], "children": [{"name": "Lens", "position": [0, 3, -6]}]})");
    world.Template("LoseCamera", R"({"name": "LoseCamera", "components": [{"type": "EasyVirtualParent"}]})");
    std::string titanObjects;
    for (int i = 0; i < titans; ++i) {
      titanObjects += R"(, {"name": "Titan)" + std::to_string(i) + R"(", "components": [{"type": "TestTitan"}]})";
    }
    world.Scene("LevelScene", R"({"objects": [
      {"name": "LevelRoot"},
      {"name": "Game", "components": [{"type": "Game", "levelRoot": "LevelRoot", "loadLevels": true,
        "levels": [)" + levels + R"(], "winCameraTemplate": "WinCamera", "loseCameraTemplate": "LoseCamera"}]},
      {"name": "Player", "components": [{"type": "TestPlayer"}], "children": [{"name": "Root", "position": [0, 1, 0]}]},
      {"name": "FollowRig", "rotation": [20, 45, 0], "components": [{"type": "TestRigPart"}],
       "children": [{"name": "Cam", "components": [{"type": "TestRigPart"}]}]})" +
                                  titanObjects + objects + "]}");
  }

  Game& game() { return Game::Instance(); }
  TestPlayer& player() { return *engine::FindFirstObjectOfType<TestPlayer>(); }
  TestTitan& titan(int i) {
    return *engine::EngineView::Current().FindObject("Titan" + std::to_string(i))->GetComponent<TestTitan>();
  }
  engine::SceneObject* Find(const std::string& name) { return engine::EngineView::Current().FindObject(name); }
  // The level entered the way a process started in it enters: it starts by itself.
  void BootLevel() {
    world.engine().Boot("LevelScene");
    world.Step();
  }
};

}  // namespace level_test
