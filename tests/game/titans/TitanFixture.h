/*
 * Builds a complete Titan level from JSON text and gives tests short ways to run it. The
 * constructor installs the engine modules and writes the content that does not change, then Boot
 * writes the behaviour and the scene, with one filled-in block of text per Titan, and starts the
 * level. The lookups for Titans, player, game and tower need a booted level, so Boot comes first
 * in a test. After that, Step and RunFor advance everything by the same fixed frame, and PutPlayer
 * places the player between frames.
 */
#pragma once
// A level with real physics and navigation for Titans: a 200 x 200 floor under a
// navigation surface, the level controller, a real player (capsule, movement and
// controller), the tower on two parts, and Titans built by hand as the template
// builds them: agent, animator with the Titan's triggers, kill cutscene, a small
// skeleton of kinematic bones, a solid body collider, a fist hitbox, a marker and
// a launcher of five coins.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EngineView.h"
#include "engine/core/Node.h"
#include "engine/input/InputModule.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/Game.h"
#include "game/player/PlayerController.h"
#include "game/titans/ProtectObjective.h"
#include "game/titans/Titan.h"
#include "game/titans/TitanStates.h"
#include "tests/game/core/GameCoreFixture.h"

namespace titan_test {

// A Titan that never decides on its own in a test unless its behaviour says so.
inline constexpr const char* kCalmBehaviour = R"({"chasePlayer": true, "viewAngle": 60, "viewDistance": 20,
  "minimunDetectionDistance": 4, "searchForPlayerTime": 100, "attackLookAtPlayerSpeed": 5, "maxChaseTime": 0,
  "minNotChaseTime": 0, "chanceMoveTowardTower": 0, "chanceAttackTower": 0, "chanceAttackPlayer": 0,
  "idleTime": [0, 0], "walkTime": [5, 5], "chaseTime": [5, 5], "tickTime": [0, 0]})";

// The calm behaviour with some fields replaced: `fields` as written in JSON ("\"tickTime\": [1, 1]").
inline std::string Behaviour(const std::string& fields) {
  // Fields given here replace whole values, arrays included, and the rest stays calm:
  // "\"tickTime\": [1, 1]" changes that pair alone. The text goes between braces, so it must be a
  // comma separated list of members without its own braces; malformed text throws from the parser.
  auto values = nlohmann::json::parse(kCalmBehaviour);
  values.update(nlohmann::json::parse("{" + fields + "}"));
  return values.dump();
}

// The name also serves as the root of the object paths inside the Titan's text and as the key for
// titan(), so Titans in one level need different names.
struct TitanPlace {
  std::string name;
  engine::Vec3 position;
  float yaw = 0;  // degrees, 0 faces +z
};

inline std::string V(const engine::Vec3& v) {
  // Six fixed decimals, so 1.08 is written as 1.080000 and anything much smaller than a millionth
  // becomes zero.
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

class TitanFixture : public GameCoreFixture {
 public:
  static constexpr float kDt = 1.0f / 50.0f;  // one physics step per frame

  TitanFixture() {
    // The modules go in before Boot because the scene it loads contains colliders, bodies, a
    // navigation surface and agents.
    engine::PhysicsWorld::AddTo(world.engine());
    engine::NavigationWorld::AddTo(world.engine());
    world.engine().AddModule(std::make_unique<engine::InputModule>());
    world.Template("Global", R"({"name": "Global", "components": [{"type": "Global"}],
      "children": [{"name": "GameMain", "components": [{"type": "GameMain"}]},
                   {"name": "Analytics", "components": [{"type": "AnalyticsController"}]}]})");
    // The file declares triggers but no transitions, so setting one has no other state to lead to
    // and the animator stays in Stand.
    world.WriteFile("assets/animators/Titan.json", R"({"parameters": [
        {"name": "Idle", "type": "Trigger"}, {"name": "Walk", "type": "Trigger"},
        {"name": "RotateRight", "type": "Trigger"}, {"name": "RotateLeft", "type": "Trigger"},
        {"name": "Attack", "type": "Trigger"}, {"name": "AttackPlayer", "type": "Trigger"}],
      "states": [{"name": "Stand"}], "defaultState": "Stand"})");
    // KillStrike is declared here because the kill timeline's animation clip refers to that state
    // by name.
    world.WriteFile("assets/animators/Hero.json", R"({"parameters": [
        {"name": "GetHit", "type": "Trigger"}, {"name": "Air", "type": "Trigger"}, {"name": "Hook", "type": "Trigger"},
        {"name": "Die", "type": "Trigger"}, {"name": "Attack", "type": "Trigger"}, {"name": "Landing", "type": "Trigger"},
        {"name": "AirDirection", "type": "Float"}],
      "states": [{"name": "Stand"}, {"name": "KillStrike"}], "defaultState": "Stand"})");
    // The player's strike on the track, GetKill at 1 s, the end at 1.5 s.
    world.WriteFile("assets/cutscenes/Kill.json", R"({"duration": 1.5, "tracks": [
      {"name": "PlayerTrack", "type": "Animation", "clips": [{"start": 0, "end": 1.2, "state": "KillStrike"}]},
      {"name": "Events", "type": "Signal", "signals": [{"time": 1, "method": "Titan.GetKill"}]}]})");
    // Bare named objects are enough for these: the Titan's ground hit, the tower's lost parts and
    // the launched coins can then be counted by name with RootsNamed.
    world.Template("GroundHit", R"({"name": "GroundHit"})");
    world.Template("Dust", R"({"name": "Dust"})");
    world.Template("Coin", R"({"name": "Coin"})");
  }

  // Writes the behaviour asset the Titans use, then boots the level with them.
  void Boot(const std::vector<TitanPlace>& titans, const std::string& behaviour = kCalmBehaviour,
            const engine::Vec3& playerAt = {0, 1.08f, -40}, const engine::Vec3& towerAt = {60, 0, 60}) {
    // Content files are read once: a fixture boots its level once.
    world.WriteFile("assets/titans/Test.json", behaviour);
    std::string objects;
    // Each block brings its own leading comma because it follows the tower in the object list, so
    // an empty list of Titans still leaves valid JSON.
    for (const TitanPlace& t : titans) objects += ",\n" + TitanObject(t);
    // The floor box is 1 high and centred at -0.5, which puts its top at y = 0. The player's
    // capsule is 2 high, so a start height of 1.08 leaves its foot 0.08 above the ground. The
    // surface's agent radius 2 and height 4 match the NavMeshAgent in TitanObject; change them
    // together, or the walkable area no longer fits the Titan. The Hurtbox, at radius 0.7 and
    // height 2.4, reaches a little beyond the capsule, so a trigger can touch it before the solid
    // shapes meet.
    world.Scene("LevelScene", R"({"objects": [
      {"name": "Game", "components": [{"type": "Game"}]},
      {"name": "Level", "components": [{"type": "NavMeshSurface", "agentRadius": 2, "agentHeight": 4}], "children": [
        {"name": "Floor", "layer": "Solid", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]}]},
      {"name": "CameraSpot", "position": [0, 5, -60]},
      {"name": "Rig", "position": [0, 5, -60], "components": [
         {"type": "CameraController", "target": "CameraSpot", "cam": "Rig/Camera"}],
       "children": [{"name": "Camera", "components": [{"type": "Camera"}]}]},
       {"name": "Player", "layer": "Player", "position": )" +
                                  V(playerAt) + R"(, "components": [
         {"type": "CharacterController", "height": 2, "radius": 0.5},
         {"type": "PlayerMovementController",
          "walkForce": {"speed": 5, "speedLimit": 5, "attack": 0.02, "sustain": 0.1},
          "hookForce": {"body": "Player", "speed": 1, "speedLimit": 1, "attack": 0.1, "sustain": 0.1},
          "HookSpeedByDistance": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 1}]}},
         {"type": "PlayerController", "cameraController": "Rig", "swordBack": "Player/SwordBack",
          "swordOnHand": "Player/SwordHand", "Hitbox": "Player/StrikeHitbox"}],
        "children": [{"name": "Body", "components": [{"type": "Animator", "controller": "animators/Hero"}]},
                     {"name": "Hurtbox", "layer": "Hurtbox", "components": [
                       {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.7, "height": 2.4}]},
                     {"name": "StrikeHitbox", "layer": "Hitbox", "components": [
                       {"type": "SphereCollider", "isTrigger": true, "radius": 1.3}, {"type": "Hitbox"}]},
                     {"name": "SwordBack"}, {"name": "SwordHand", "active": false}]},
      {"name": "Tower", "position": )" +
                                  V(towerAt) + R"(, "components": [{"type": "ProtectObjective",
        "parts": ["Tower/Top", "Tower/Base"], "vfxDestroy": "Dust"}],
       "children": [{"name": "Base", "position": [0, 1, 0]}, {"name": "Top", "position": [0, 3, 0]}]})" +
                                  objects + "]}");
    world.engine().Boot("LevelScene");
    // Two frames, 0.04 s in all, have passed when Boot returns, so times a test measures start
    // after them.
    world.Step(2, kDt);
  }

  // The Titan's object; "$N" in the text stands for its name.
  static std::string TitanObject(const TitanPlace& t) {
    // Child positions add up along the skeleton: Root at 8 plus Neck at 6 puts the neck 14 high,
    // with the Hurtbox 1 behind it, and the Fist ends up 4 high and 4 ahead. The solid box spans 0
    // to 12, so the neck stays clear above it. Tests place the player by these sums, so moving a
    // bone means adjusting them as well. The paths start with the Titan's own name, which keeps
    // several Titans from pointing at each other's parts.
    std::string text = R"({"name": "$N", "position": $P, "rotation": [0, $Y, 0], "components": [
        {"type": "NavMeshAgent", "speed": 5, "radius": 2, "height": 4, "angularSpeed": 0, "acceleration": 50},
        {"type": "Animator", "controller": "animators/Titan"},
        {"type": "CoinLauncher", "CoinTemplate": "Coin", "coinAmount": 5},
        {"type": "CutsceneDirector", "timeline": "cutscenes/Kill", "bindings": [{"track": "Events", "object": "$N"}]},
        {"type": "Titan", "behaviour": "titans/Test", "animator": "$N", "CoinLauncher": "$N", "RootBone": "$N/Armature/Root",
         "kneckBone": "$N/Armature/Root/Neck", "solidColliders": ["$N/Solid"], "targetIndicator": "$N/Marker",
         "LookAtDeath": "$N/Armature/Root/Neck/LookAtDeath", "PlayerReference": "$N/Armature/Root/Neck/PlayerReference",
         "killCamPole": "$N/Armature/Root/killCamPole", "AttackHitboxes": ["$N/Armature/Root/Fist"],
         "meshTitan": "$N/Body", "colorImpactTitan": [[1, 1, 1, 1], [1, 1, 1, 1]],
         "colorDeathTitan": [[0.2, 0.2, 0.2, 1], [0, 0, 0, 1]], "vfxGroundHitAttack": "GroundHit",
         "vfxGroundHitAttackPoint": "$N/Armature/Root/Fist"}],
      "children": [
        {"name": "Solid", "layer": "Titan", "position": [0, 6, 0], "components": [{"type": "BoxCollider", "size": [3, 12, 3]}]},
        {"name": "Marker"},
        {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "materials": [
          {"name": "Skin", "color": [0.8, 0.6, 0.5, 1]}, {"name": "WeakSpot", "color": [1, 0.4, 0, 1], "emission": [1, 0.3, 0, 1]}]}]},
        {"name": "Armature", "children": [{"name": "Root", "position": [0, 8, 0], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 2, 2]}], "children": [
          {"name": "Neck", "position": [0, 6, 0], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}], "children": [
            {"name": "Hurtbox", "tag": "Hookable", "position": [0, 0, -1],
             "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}]},
            {"name": "LookAtDeath", "position": [0, 0, -2]}, {"name": "PlayerReference", "position": [0, 0.5, -1.5]}]},
          {"name": "killCamPole", "position": [3, 0, 0]},
          {"name": "Fist", "position": [0, -4, 4], "components": [
            {"type": "SphereCollider", "radius": 1, "isTrigger": true}, {"type": "Hitbox"}]}]}]}]})";
    // The marks are filled in this order over the whole text, so a name containing $P or $Y would
    // itself be altered by the later passes.
    const std::pair<std::string, std::string> fills[] = {
        {"$N", t.name}, {"$P", V(t.position)}, {"$Y", std::to_string(t.yaw)}};
    for (const auto& [mark, value] : fills) {
      // The search resumes behind the inserted value, so a value that contains its own mark cannot
      // make the loop run forever. For "Titan0", "$N/Solid" becomes "Titan0/Solid" and the scan
      // goes on at "/Solid".
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
      }
    }
    return text;
  }

  Titan& titan(const std::string& name) {
    // The result is dereferenced without a check, so the name has to be one that was passed to
    // Boot.
    return *engine::EngineView::Current().FindObject(name)->GetComponent<Titan>();
  }
  PlayerController& player() { return PlayerController::Instance(); }
  Game& game() { return Game::Instance(); }
  ProtectObjective& tower() { return *ProtectObjective::instance; }
  void Step(int frames = 1) { world.Step(frames, kDt); }
  // Adding a half rounds to the nearest whole frame. 1.12 / 0.02 may come out just below 56, and
  // plain truncation would then lose a frame. Spans under half a frame run none.
  void RunFor(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
  // How many objects of that name stand at the top of the level (effects, coins).
  int RootsNamed(const std::string& name) {
    std::vector<engine::SceneObject*> roots;
    engine::EngineView::Current().GetRootObjects(engine::EngineView::Current().activeScene(), roots);
    int n = 0;
    // The whole name has to match, and children are not looked at, so an object attached below
    // another one is left out of the count.
    for (const engine::SceneObject* o : roots) n += o->name() == name ? 1 : 0;
    return n;
  }
  // Moves the player's capsule (its node and its controller) to `at`.
  void PutPlayer(const engine::Vec3& at) { player().node().position(at); }
};

}  // namespace titan_test
