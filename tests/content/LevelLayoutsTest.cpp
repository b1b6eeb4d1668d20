// Every level layout the game lists, loaded into the real "LevelScene" as a run of
// the game loads it: its Titans stand on the navigation mesh and can walk to the
// tower and to where the player starts; the player starts on ground it can stand
// on, with something to hook within reach and in sight; and wherever it walks, a
// hook has something to catch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/core/Game.h"
#include "game/player/PlayerMovementController.h"
#include "game/titans/ProtectObjective.h"
#include "tests/content/LevelRun.h"

namespace {

using engine::Vec3;

// A Titan's body reaches this far from its centre: it strikes the tower from
// within its body and the tower's own reach.
constexpr float kTitanBody = 8.0f;
// The player's capsule stands this far above its feet.
constexpr float kPlayerCentreHeight = 1.0f;
// Steepest ground the player stands on, in degrees.
constexpr float kPlayerMaxSlope = 45.0f;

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

// The hookable colliders of the loaded level: the scene's own (its border, the tower)
// and the layout's. A Titan's weak spot walks about with it and is left out.
std::vector<const engine::BoxCollider*> HookableProps(engine::Engine& engine) {
  std::vector<engine::BoxCollider*> colliders;
  if (engine::SceneObject* level = engine.FindObject("Level")) level->GetComponentsInChildren(colliders);
  std::vector<const engine::BoxCollider*> hookable;
  for (const engine::BoxCollider* c : colliders) {
    if (c->sceneObject().tag() == "Hookable" && !c->GetComponentInParent<engine::NavMeshAgent>()) hookable.push_back(c);
  }
  return hookable;
}

// How far `p` is from the surface of the box collider `c` (0 inside it).
float DistanceToBox(const engine::BoxCollider& c, const Vec3& p) {
  const Vec3 local = c.node().InverseTransformPoint(p);
  const Vec3 lo = c.center() - c.size() * 0.5f, hi = c.center() + c.size() * 0.5f;
  const Vec3 nearest{std::clamp(local.x, lo.x, hi.x), std::clamp(local.y, lo.y, hi.y), std::clamp(local.z, lo.z, hi.z)};
  return Vec3::Distance(c.node().TransformPoint(nearest), p);
}

class LevelLayoutTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    run_ = std::make_unique<LevelRun>(GetParam() + 1);
    ASSERT_TRUE(Game::HasInstance());
    layout_ = Game::Instance().levelInstance();
    ASSERT_NE(layout_, nullptr);
    const engine::Node* startNode = layout_->node().Find("PlayerStartPoint");
    ASSERT_NE(startNode, nullptr);
    start_ = startNode->position();
    ASSERT_TRUE(run_->navigation().hasMesh());
    layout_->GetComponentsInChildren(titans_);
    ASSERT_FALSE(titans_.empty()) << layout_->name() << " has no Titan";
    const auto* mover = run_->engine().FindObject("Player")->GetComponent<PlayerMovementController>();
    ASSERT_NE(mover, nullptr);
    hookReach_ = mover->MaxHookDistance();
  }

  std::unique_ptr<LevelRun> run_;
  engine::SceneObject* layout_ = nullptr;
  Vec3 start_;
  std::vector<engine::NavMeshAgent*> titans_;
  float hookReach_ = 0;
};

TEST_P(LevelLayoutTest, PlayerStartsOnGroundWithAHookInReachAndInSight) {
  SCOPED_TRACE(layout_->name());
  // Ground under the start, flat enough to stand on, of a layer the player walks on.
  engine::RaycastHit ground;
  ASSERT_TRUE(engine::Physics::Raycast(start_, Vec3::down(), ground, kPlayerCentreHeight + 0.1f));
  EXPECT_NEAR(ground.distance, kPlayerCentreHeight, 0.1f) << "the start stands on the ground, not in it";
  EXPECT_GE(ground.normal.y, std::cos(kPlayerMaxSlope * engine::Mathf::Deg2Rad));
  const int groundLayer = ground.node->sceneObject().layer();
  EXPECT_TRUE(groundLayer == engine::Layers::NameToLayer("Solid") ||
              groundLayer == engine::Layers::NameToLayer("Default"));

  // Something hookable within the hook's reach, that a tap toward it from the start catches first.
  int hookable = 0;
  for (const engine::BoxCollider* c : HookableProps(run_->engine())) {
    const Vec3 toward = c->node().TransformPoint(c->center()) - start_;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(start_, toward.normalized(), hit, hookReach_) && hit.node.get() == &c->node()) {
      ++hookable;
    }
  }
  EXPECT_GT(hookable, 0) << "nothing to hook within " << hookReach_ << " of the start";
}

TEST_P(LevelLayoutTest, EveryTitanCanWalkToTheTowerAndToThePlayersStart) {
  SCOPED_TRACE(layout_->name());
  ASSERT_TRUE(ProtectObjective::instance);
  const Vec3 tower = ProtectObjective::instance->node().position();
  for (const engine::NavMeshAgent* titan : titans_) {
    SCOPED_TRACE(titan->sceneObject().name());
    const Vec3 from = titan->node().position();
    Vec3 reached;
    ASSERT_TRUE(run_->navigation().ClosestReachable(from, tower, reached)) << "the Titan stands off the mesh";
    EXPECT_LE(Vec3::Distance(reached.horizontal(), tower.horizontal()), kTitanBody + ProtectObjective::radius);
    ASSERT_TRUE(run_->navigation().ClosestReachable(from, start_, reached));
    EXPECT_LE(Vec3::Distance(reached.horizontal(), start_.horizontal()), 1.0f);
  }
}

TEST_P(LevelLayoutTest, PropsAndTheTowerStandInTheMeshAndTitansKeepABodysWidthFromThem) {
  SCOPED_TRACE(layout_->name());
  const engine::NavMeshAgent& walker = *titans_.front();
  std::vector<engine::BoxCollider*> props;
  layout_->GetComponentsInChildren(props);
  // The tower is the scene's, not the layout's: a Titan walks up to it, not into it.
  ASSERT_NE(ProtectObjective::instance.get(), nullptr);
  ProtectObjective::instance->sceneObject().GetComponentsInChildren(props);
  for (const engine::BoxCollider* prop : props) {
    if (prop->GetComponentInParent<engine::NavMeshAgent>() || prop->isTrigger()) continue;
    // A ledge high on a pillar is over a Titan's head: it walks under it.
    if (prop->bounds().min().y >= walker.height()) continue;
    SCOPED_TRACE(prop->sceneObject().name());
    const Vec3 centre = prop->node().TransformPoint(prop->center());
    Vec3 reached;
    ASSERT_TRUE(run_->navigation().ClosestReachable(walker.node().position(), centre, reached));
    const float halfWidth = std::min(prop->size().x, prop->size().z) * 0.5f;
    EXPECT_GE(Vec3::Distance(reached.horizontal(), centre.horizontal()), halfWidth + walker.radius() - 1.0f);
  }
}

// Wherever a Titan can walk, the player can be too; from each such spot, sampled
// over the mesh, a hook throw has something to catch within its reach.
TEST_P(LevelLayoutTest, EveryWalkableSpotHasSomethingHookableInReach) {
  SCOPED_TRACE(layout_->name());
  const std::vector<const engine::BoxCollider*> hookable = HookableProps(run_->engine());
  ASSERT_FALSE(hookable.empty());
  engine::SceneObject* ground = run_->engine().FindObject("Ground");
  ASSERT_NE(ground, nullptr);
  const engine::Bounds area = ground->GetComponent<engine::BoxCollider>()->bounds();
  const Vec3 from = titans_.front()->node().position();
  constexpr float kStep = 3.0f;
  int spots = 0;
  float worst = 0;
  Vec3 worstSpot;
  for (float x = area.min().x; x <= area.max().x; x += kStep) {
    for (float z = area.min().z; z <= area.max().z; z += kStep) {
      const Vec3 spot{x, 0, z};
      Vec3 reached;
      if (!run_->navigation().ClosestReachable(from, spot, reached) ||
          Vec3::Distance(reached.horizontal(), spot) > 0.5f) {
        continue;  // not on the mesh
      }
      ++spots;
      const Vec3 player = reached + Vec3::up() * kPlayerCentreHeight;
      float nearest = std::numeric_limits<float>::infinity();
      for (const engine::BoxCollider* c : hookable) nearest = std::min(nearest, DistanceToBox(*c, player));
      if (nearest > worst) {
        worst = nearest;
        worstSpot = player;
      }
    }
  }
  EXPECT_GT(spots, 100) << "the mesh was hardly sampled";
  EXPECT_LE(worst, hookReach_) << "nothing to hook within " << hookReach_ << " of (" << worstSpot.x << ", "
                               << worstSpot.z << ")";
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, LevelLayoutTest, ::testing::Range(0, LayoutCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Layout" + std::to_string(info.param + 1);
                         });

}  // namespace
