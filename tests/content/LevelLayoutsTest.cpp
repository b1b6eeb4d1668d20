// Every level layout the game lists, loaded into the real "LevelScene" as a run of
// the game loads it: its Titans stand on the navigation mesh and can walk to the
// tower and to where the player starts; the player starts on ground it can stand
// on, with something to hook within reach and in sight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameModules.h"
#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Preferences.h"
#include "game/GameComponents.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"
#include "game/player/PlayerMovementController.h"
#include "game/titans/ProtectObjective.h"

namespace {

using engine::Vec3;

// A Titan's body reaches this far from its centre: it strikes the tower from
// within its body and the tower's own reach.
constexpr float kTitanBody = 8.0f;
// The player's capsule stands this far above its feet.
constexpr float kPlayerCentreHeight = 1.0f;
// Steepest ground the player stands on, in degrees.
constexpr float kPlayerMaxSlope = 45.0f;

// The game's engine, modules and content, in the order of destruction they need.
class LevelRun {
 public:
  // Loads "LevelScene" playing the layout of `level` (1 is the first).
  explicit LevelRun(int level) {
    RegisterGameComponents(registry_);
    auto library =
        std::make_unique<engine::ContentLibrary>(std::filesystem::path(TITANS_SOURCE_DIR) / "content", registry_);
    engine::AddModelImporters(*library);
    engine::ContentLibrary& content = *library;
    engine_.factory(std::move(library));
    content.LoadLayers(engine_.layers());
    modules_ = std::make_unique<GameModules>(engine_, nullptr, content, prefs_, 540, 960);
    engine_.Boot("LevelScene");
    GameMain::CheckInstance();
    GameMain::Instance().currentLevel(level);
    engine_.Frame(1.0f / 60.0f);
  }
  ~LevelRun() {
    modules_.reset();
    User::Forget();
  }

  engine::Engine& engine() { return engine_; }
  engine::NavigationWorld& navigation() { return *engine::NavigationWorld::Of(engine_); }

 private:
  engine::Preferences prefs_;  // in memory
  engine::ComponentRegistry registry_;
  engine::Engine engine_;
  std::unique_ptr<GameModules> modules_;
};

// The layouts the level scene's Game lists.
int LayoutCount() {
  std::ifstream in(std::filesystem::path(TITANS_SOURCE_DIR) / "content/scenes/LevelScene.json");
  const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  if (!scene.is_object()) return 0;
  for (const auto& object : scene.value("objects", nlohmann::json::array())) {
    for (const auto& component : object.value("components", nlohmann::json::array())) {
      if (component.value("type", "") == "Game") {
        return static_cast<int>(component.value("levels", nlohmann::json::array()).size());
      }
    }
  }
  return 0;
}

class LevelLayoutTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelLayoutTest, TitansReachTheTowerAndThePlayerWhoStartsOnGroundWithAHookInReach) {
  LevelRun run(GetParam() + 1);
  ASSERT_TRUE(Game::HasInstance());
  engine::SceneObject* layout = Game::Instance().levelInstance();
  ASSERT_NE(layout, nullptr);
  SCOPED_TRACE(layout->name());
  engine::Node* startNode = layout->node().Find("PlayerStartPoint");
  ASSERT_NE(startNode, nullptr);
  const Vec3 start = startNode->position();
  ASSERT_TRUE(run.navigation().hasMesh());

  // Ground under the start, flat enough to stand on, of a layer the player walks on.
  engine::RaycastHit ground;
  ASSERT_TRUE(engine::Physics::Raycast(start, Vec3::down(), ground, kPlayerCentreHeight + 0.1f));
  EXPECT_NEAR(ground.distance, kPlayerCentreHeight, 0.1f) << "the start stands on the ground, not in it";
  EXPECT_GE(ground.normal.y, std::cos(kPlayerMaxSlope * engine::Mathf::Deg2Rad));
  const int groundLayer = ground.node->sceneObject().layer();
  EXPECT_TRUE(groundLayer == engine::Layers::NameToLayer("Solid") ||
              groundLayer == engine::Layers::NameToLayer("Default"));

  // Something hookable within the hook's reach, that a tap toward it from the start catches first.
  const auto* mover = run.engine().FindObject("Player")->GetComponent<PlayerMovementController>();
  ASSERT_NE(mover, nullptr);
  std::vector<engine::BoxCollider*> colliders;
  ASSERT_NE(layout->node().parent(), nullptr);
  layout->node().parent()->sceneObject().GetComponentsInChildren(colliders);
  int hookable = 0;
  for (const engine::BoxCollider* c : colliders) {
    if (c->sceneObject().tag() != "Hookable") continue;
    const Vec3 toward = c->node().TransformPoint(c->center()) - start;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(start, toward.normalized(), hit, mover->MaxHookDistance()) &&
        hit.node.get() == &c->node()) {
      ++hookable;
    }
  }
  EXPECT_GT(hookable, 0) << "nothing to hook within " << mover->MaxHookDistance() << " of the start";

  // Every Titan stands on the mesh and can walk to the tower and to the player's start.
  ASSERT_TRUE(ProtectObjective::instance);
  const Vec3 tower = ProtectObjective::instance->node().position();
  std::vector<engine::NavMeshAgent*> titans;
  layout->GetComponentsInChildren(titans);
  EXPECT_FALSE(titans.empty());
  for (const engine::NavMeshAgent* titan : titans) {
    SCOPED_TRACE(titan->sceneObject().name());
    const Vec3 from = titan->node().position();
    Vec3 reached;
    ASSERT_TRUE(run.navigation().ClosestReachable(from, tower, reached)) << "the Titan stands off the mesh";
    EXPECT_LE(Vec3::Distance(reached.horizontal(), tower.horizontal()), kTitanBody + ProtectObjective::radius);
    ASSERT_TRUE(run.navigation().ClosestReachable(from, start, reached));
    EXPECT_LE(Vec3::Distance(reached.horizontal(), start.horizontal()), 1.0f);
  }

  // The layout's own props are in the mesh: a Titan walking at one stops a body's width from it.
  ASSERT_FALSE(titans.empty());
  const engine::NavMeshAgent& walker = *titans.front();
  std::vector<engine::BoxCollider*> props;
  layout->GetComponentsInChildren(props);
  for (const engine::BoxCollider* prop : props) {
    if (prop->GetComponentInParent<engine::NavMeshAgent>() || prop->isTrigger()) continue;
    SCOPED_TRACE(prop->sceneObject().name());
    const Vec3 centre = prop->node().TransformPoint(prop->center());
    Vec3 reached;
    ASSERT_TRUE(run.navigation().ClosestReachable(walker.node().position(), centre, reached));
    const float halfWidth = std::min(prop->size().x, prop->size().z) * 0.5f;
    EXPECT_GE(Vec3::Distance(reached.horizontal(), centre.horizontal()), halfWidth + walker.radius() - 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, LevelLayoutTest, ::testing::Range(0, LayoutCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Layout" + std::to_string(info.param + 1);
                         });

}  // namespace
