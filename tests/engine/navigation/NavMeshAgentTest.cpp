// Agents on a real navigation mesh built by Recast from box colliders: a 20x20
// floor with a wall across the middle, stepped frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;

// The wall spans x in [-5, 5] at z = 0; the agent must walk round one of its ends.
constexpr float kWallHalfLength = 5.0f;
constexpr float kDt = 1.0f / 60.0f;

class NavMeshAgentTest : public ::testing::Test {
 protected:
  NavMeshAgentTest() : navigation(engine::NavigationWorld::AddTo(world.engine())) {
    engine::RegisterNavigationComponents(world.registry());
    auto& level = engine().CreateObject("Level");
    Box(level, Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Box(level, Vec3(0, 1, 0), Vec3(2 * kWallHalfLength, 2, 1));
    level.AddComponent<engine::NavMeshSurface>();
    world.Step(1, kDt);
  }

  engine::Engine& engine() { return world.engine(); }
  void Box(engine::SceneObject& parent, const Vec3& position, const Vec3& size) {
    auto& o = engine().CreateObject("Box");
    o.node().SetParent(&parent.node());
    o.node().position(position);
    o.AddComponent<engine::BoxCollider>().size(size);
  }
  engine::NavMeshAgent& Agent(const std::string& name, const Vec3& position) {
    auto& o = engine().CreateObject(name);
    o.node().position(position);
    return o.AddComponent<engine::NavMeshAgent>();
  }
  // Steps until the agent is within `distance` of `target`; false when it is not there in `seconds`.
  bool WalkUntilNear(engine::NavMeshAgent& agent, const Vec3& target, float distance, float seconds) {
    for (float t = 0; t < seconds; t += kDt) {
      world.Step(1, kDt);
      if (Vec3::Distance(agent.node().position().horizontal(), target.horizontal()) <= distance) return true;
    }
    return false;
  }

  testing_support::TestWorld world;
  engine::NavigationWorld& navigation;
};

TEST_F(NavMeshAgentTest, WalksRoundTheWallSteeringToItsCorner) {
  ASSERT_TRUE(navigation.hasMesh());
  auto& agent = Agent("Walker", Vec3(0, 0, -5));
  const Vec3 goal(0, 0, 5);
  agent.SetDestination(goal);
  world.Step(1, kDt);
  ASSERT_TRUE(agent.isOnNavMesh());
  // The first corner is past one end of the wall, on the near side, not the goal.
  const Vec3 corner = agent.steeringTarget();
  EXPECT_GT(std::fabs(corner.x), kWallHalfLength);
  EXPECT_LT(corner.z, 0.0f);

  float widest = 0;
  for (float t = 0; t < 20.0f; t += kDt) {
    world.Step(1, kDt);
    const Vec3 p = agent.node().position();
    widest = std::max(widest, std::fabs(p.x));
    ASSERT_FALSE(std::fabs(p.x) < kWallHalfLength && std::fabs(p.z) < 0.5f) << "walked through the wall at x=" << p.x;
    if (Vec3::Distance(p, goal) < 0.2f) break;
  }
  EXPECT_LT(Vec3::Distance(agent.node().position(), goal), 0.2f);
  EXPECT_GT(widest, kWallHalfLength);
  EXPECT_NEAR(agent.node().position().y, 0.0f, 0.2f);
}

TEST_F(NavMeshAgentTest, TurnsNoFasterThanItsAngularSpeed) {
  auto& agent = Agent("Turner", Vec3(0, 0, -5));
  agent.angularSpeed(90.0f);
  agent.SetDestination(Vec3(-8, 0, -5));  // straight along -x: a 90 degree turn from +z
  world.Step(1, kDt);
  world.RunFor(0.5f, kDt);
  const float yaw = engine::Mathf::DeltaAngle(0.0f, agent.node().eulerAngles().y);
  EXPECT_NEAR(yaw, -45.0f, 3.0f);
  world.RunFor(1.0f, kDt);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, agent.node().eulerAngles().y), -90.0f, 3.0f);
}

TEST_F(NavMeshAgentTest, StopsWhenToldKeepsItsPathAndWalksOnWhenResumed) {
  auto& agent = Agent("Walker", Vec3(-8, 0, -5));
  const Vec3 goal(8, 0, -5);
  agent.SetDestination(goal);
  world.RunFor(1.0f, kDt);
  agent.isStopped(true);
  world.RunFor(1.5f, kDt);  // long enough to brake
  const Vec3 halted = agent.node().position();
  world.RunFor(1.0f, kDt);
  EXPECT_LT(Vec3::Distance(agent.node().position(), halted), 0.01f);
  EXPECT_LT(agent.velocity().magnitude(), 0.01f);
  EXPECT_TRUE(agent.hasDestination());

  agent.isStopped(false);
  EXPECT_TRUE(WalkUntilNear(agent, goal, 0.2f, 10.0f));
}

// A stopped agent braking along its old heading keeps the facing its owner turns
// it to: the slide turned it back toward the way it slid, and a walker that stops
// to turn toward its next corner stood between the two turns for good.
TEST_F(NavMeshAgentTest, AStoppedAgentKeepsTheFacingItIsTurnedToWhileItBrakes) {
  auto& agent = Agent("Walker", Vec3(-8, 0, -5));
  agent.acceleration(2);  // brakes over more than two seconds
  agent.SetDestination(Vec3(8, 0, -5));
  world.RunFor(3.0f, kDt);
  ASSERT_GT(agent.velocity().magnitude(), 2.0f);
  agent.isStopped(true);
  agent.node().rotation(engine::Quat::Euler(0, 0, 0));  // its owner turns it to face +z
  world.RunFor(0.5f, kDt);
  ASSERT_GT(agent.velocity().magnitude(), 0.5f) << "still sliding along +x";
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, agent.node().eulerAngles().y), 0.0f, 0.5f);
}

// A walker that stops to turn toward its next corner still needs to know where that is.
TEST_F(NavMeshAgentTest, AStoppedAgentStillSteersToTheCornerOfItsPath) {
  auto& agent = Agent("Walker", Vec3(0, 0, -5));
  agent.SetDestination(Vec3(0, 0, 5));
  world.Step(3, kDt);
  const Vec3 corner = agent.steeringTarget();
  ASSERT_GT(std::fabs(corner.x), kWallHalfLength) << "round the wall's end";
  agent.isStopped(true);
  world.RunFor(1.0f, kDt);
  EXPECT_LT(Vec3::Distance(agent.steeringTarget(), corner), 0.01f);
  agent.ResetPath();
  world.Step(2, kDt);
  EXPECT_LT(Vec3::Distance(agent.steeringTarget(), agent.node().position()), 0.01f) << "with no path, its own position";
}

// One that brakes slowly slides past the corner it was steering to: what it steers to
// then is the way on from where it stopped, not back to that corner (a walker that
// turns toward its steering target before walking would turn round and stall there).
TEST_F(NavMeshAgentTest, AStoppedAgentSlidingPastItsCornerSteersOnNotBack) {
  auto& agent = Agent("Walker", Vec3(0, 0, -5));
  agent.speed(5);
  agent.acceleration(2);  // brakes over six units
  agent.SetDestination(Vec3(0, 0, 5));
  world.Step(3, kDt);
  const Vec3 corner = agent.steeringTarget();
  ASSERT_GT(std::fabs(corner.x), kWallHalfLength) << "round the wall's end";
  ASSERT_TRUE(WalkUntilNear(agent, corner, 1.5f, 10.0f));
  const Vec3 heading = agent.velocity();
  agent.isStopped(true);
  world.RunFor(4.0f, kDt);
  ASSERT_LT(agent.velocity().magnitude(), 0.01f);
  const Vec3 position = agent.node().position();
  ASSERT_LT(Vec3::Dot(corner - position, heading), 0.0f) << "it slid past the corner";
  EXPECT_LT(Vec3::Distance(agent.steeringTarget(), Vec3(0, 0, 5)), 0.3f) << "straight on to its destination";
}

TEST_F(NavMeshAgentTest, HaltsItsStoppingDistanceShortOfTheDestination) {
  auto& agent = Agent("Walker", Vec3(-8, 0, -5));
  agent.stoppingDistance(3.0f);
  const Vec3 goal(8, 0, -5);
  agent.SetDestination(goal);
  world.RunFor(10.0f, kDt);
  const float left = Vec3::Distance(agent.node().position(), goal);
  EXPECT_LE(left, 3.0f);
  EXPECT_GT(left, 2.0f);
}

TEST_F(NavMeshAgentTest, ADestinationOffTheMeshBecomesTheNearestPointOnIt) {
  auto& agent = Agent("Walker", Vec3(0, 0, 5));
  agent.SetDestination(Vec3(0, 0, 40));  // far past the floor's edge at z = 10
  world.Step(1, kDt);
  // The floor's walkable edge is an agent radius in from z = 10.
  EXPECT_NEAR(agent.destination().z, 9.5f, 0.3f);
  EXPECT_NEAR(agent.destination().x, 0.0f, 0.3f);
  EXPECT_TRUE(WalkUntilNear(agent, agent.destination(), 0.2f, 5.0f));
}

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshLogsOnceAndStaysPut) {
  engine::LogCapture log;
  const Vec3 start(40, 0, 40);
  auto& agent = Agent("Lost", start);
  agent.SetDestination(Vec3(0, 0, 5));
  world.RunFor(1.0f, kDt);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_EQ(agent.node().position(), start);
  EXPECT_EQ(log.Count("NavMeshAgent on 'Lost' is off the navigation mesh at (40, 0, 40); it stays where it is"), 1);
}

TEST_F(NavMeshAgentTest, TwoAgentsCrossingAvoidEachOther) {
  auto& a = Agent("A", Vec3(-8, 0, -5));
  auto& b = Agent("B", Vec3(8, 0, -5));
  a.SetDestination(Vec3(8, 0, -5));
  b.SetDestination(Vec3(-8, 0, -5));
  float closest = 100;
  for (float t = 0; t < 10.0f; t += kDt) {
    world.Step(1, kDt);
    closest = std::min(closest, Vec3::Distance(a.node().position(), b.node().position()));
  }
  // Two radii of 0.5: they pass without overlapping (a little slack for the solver).
  EXPECT_GT(closest, 0.8f);
  EXPECT_LT(Vec3::Distance(a.node().position(), Vec3(8, 0, -5)), 0.3f);
  EXPECT_LT(Vec3::Distance(b.node().position(), Vec3(-8, 0, -5)), 0.3f);
}

TEST_F(NavMeshAgentTest, ClosestReachableWalksRoundWallsAndStopsShortOfAnIsland) {
  Vec3 reached;
  ASSERT_TRUE(navigation.ClosestReachable(Vec3(0, 0, -5), Vec3(0, 0, 5), reached));
  EXPECT_LT(Vec3::Distance(reached, Vec3(0, 0, 5)), 0.3f) << "behind the wall, but round its end";

  // A floor of its own, off to the side: the walk ends at the near edge of this one.
  Box(*engine().FindObject("Level"), Vec3(30, -0.5f, 0), Vec3(6, 1, 6));
  ASSERT_TRUE(engine().FindObject("Level")->GetComponent<engine::NavMeshSurface>()->BuildNavMesh());
  Vec3 onIsland;
  ASSERT_TRUE(navigation.ClosestReachable(Vec3(30, 0, 0), Vec3(29, 0, 1), onIsland));
  EXPECT_LT(Vec3::Distance(onIsland, Vec3(29, 0, 1)), 0.3f);
  ASSERT_TRUE(navigation.ClosestReachable(Vec3(0, 0, -5), Vec3(30, 0, 0), reached));
  EXPECT_GT(reached.x, 9.0f);
  EXPECT_LT(reached.x, 10.1f) << "the main floor's edge";

  EXPECT_FALSE(navigation.ClosestReachable(Vec3(50, 0, 0), Vec3(0, 0, 5), reached)) << "from off the mesh";
  EXPECT_FALSE(navigation.ClosestReachable(Vec3(0, 6, -5), Vec3(0, 0, 5), reached)) << "high above it";
}

TEST(NavMeshBuildTest, AnAgentStandsOnTheGroundNotACellAboveIt) {
  // A coarse grid for a big agent, where a cell's height (half a unit) would show.
  testing_support::TestWorld world;
  engine::NavigationWorld::AddTo(world.engine());
  auto& level = world.engine().CreateObject("Level");
  for (const auto& [position, size] :
       {std::pair{Vec3(0, -0.5f, 0), Vec3(60, 1, 60)}, std::pair{Vec3(15, 1.5f, 0), Vec3(24, 3, 24)}}) {
    auto& box = world.engine().CreateObject("Box");
    box.node().SetParent(&level.node());
    box.node().position(position);
    box.AddComponent<engine::BoxCollider>().size(size);
  }
  engine::NavMeshBuildSettings settings;
  settings.agentRadius = 4;
  settings.agentHeight = 18;
  settings.cellSize = 1;
  level.AddComponent<engine::NavMeshSurface>().settings(settings);
  auto agent = [&](const Vec3& at) -> engine::NavMeshAgent& {
    auto& o = world.engine().CreateObject("Titan");
    o.node().position(at);
    return o.AddComponent<engine::NavMeshAgent>();
  };
  engine::NavMeshAgent& onFloor = agent(Vec3(-15, 0, 0));
  engine::NavMeshAgent& onBlock = agent(Vec3(15, 3, 0));
  world.Step(2);
  ASSERT_TRUE(onFloor.isOnNavMesh());
  ASSERT_TRUE(onBlock.isOnNavMesh());
  EXPECT_NEAR(onFloor.node().position().y, 0.0f, 0.05f);
  EXPECT_NEAR(onBlock.node().position().y, 3.0f, 0.05f);
}

TEST(NavMeshBuildTest, AnAgentOnTheEdgeBetweenTwoPolygonsStandsOnTheMesh) {
  // A coarse grid: polygon edges run along whole cells, so a layout's round
  // numbers put its agents right on them, feet exactly at the ground's height.
  testing_support::TestWorld world;
  engine::NavigationWorld::AddTo(world.engine());
  auto& level = world.engine().CreateObject("Level");
  // A wide floor, and blocks whose margins cut its mesh into polygons.
  for (const auto& [centre, size] : {std::pair{Vec3(0, -0.5f, 0), Vec3(200, 1, 200)},
                                     std::pair{Vec3(-20, 5, 20), Vec3(8, 10, 8)}, std::pair{Vec3(20, 5, 20), Vec3(8, 10, 8)},
                                     std::pair{Vec3(-20, 5, -20), Vec3(8, 10, 8)},
                                     std::pair{Vec3(20, 5, -20), Vec3(8, 10, 8)}}) {
    auto& box = level.AddComponent<engine::BoxCollider>();
    box.center(centre);
    box.size(size);
  }
  engine::NavMeshBuildSettings settings;
  settings.agentRadius = 4;
  settings.agentHeight = 18;
  settings.cellSize = 2;
  level.AddComponent<engine::NavMeshSurface>().settings(settings);
  std::vector<engine::NavMeshAgent*> agents;
  // On open ground between the blocks, on the ground, and a little above and below it.
  for (const Vec3& at : {Vec3(-50, 0, 20), Vec3(0, 0, 20), Vec3(50, 0, 20), Vec3(-50, 0, -20), Vec3(0, 0, -20),
                         Vec3(50, 0, -20), Vec3(-50, 0, -40), Vec3(0, 0, 0), Vec3(25, 0, 0), Vec3(0, 0.1f, 20),
                         Vec3(0, -0.1f, 20)}) {
    auto& o = world.engine().CreateObject("Titan");
    o.node().position(at);
    agents.push_back(&o.AddComponent<engine::NavMeshAgent>());
  }
  world.Step(2);
  for (const engine::NavMeshAgent* agent : agents) {
    EXPECT_TRUE(agent->isOnNavMesh()) << "at " << agent->node().position().x << ", " << agent->node().position().y
                                      << ", " << agent->node().position().z;
  }
  Vec3 reached;
  EXPECT_TRUE(engine::NavigationWorld::Of(world.engine())->ClosestReachable(Vec3(0, 0, -20), Vec3(50, 0, 0), reached))
      << "a walk from such a point";
}

// Puts a block on the level when it starts, as a level controller places its layout.
class PlacesABlock : public engine::Component {
 public:
  engine::SceneObject* level = nullptr;
  void Start() override {
    auto& block = sceneObject().engine().CreateObject("Block");
    block.node().SetParent(&level->node());
    block.node().position(Vec3(0, 1, 0));
    block.AddComponent<engine::BoxCollider>().size(Vec3(4, 2, 4));
  }
};

TEST(NavMeshBuildTest, WhatStartsBesideTheSurfaceIsInItsMeshWhicheverStartsFirst) {
  testing_support::TestWorld world;
  auto& navigation = engine::NavigationWorld::AddTo(world.engine());
  auto& level = world.engine().CreateObject("Level");
  auto& floor = world.engine().CreateObject("Floor");
  floor.node().SetParent(&level.node());
  floor.node().position(Vec3(0, -0.5f, 0));
  floor.AddComponent<engine::BoxCollider>().size(Vec3(20, 1, 20));
  level.AddComponent<engine::NavMeshSurface>();  // starts before the block is placed
  world.engine().CreateObject("Controller").AddComponent<PlacesABlock>().level = &level;
  world.Step(1);
  Vec3 reached;
  ASSERT_TRUE(navigation.ClosestReachable(Vec3(-8, 0, 0), Vec3(0, 0, 0), reached));
  EXPECT_GT(Vec3::Distance(reached, Vec3(0, 0, 0)), 2.0f) << "the block stands in the mesh";
}

TEST(NavMeshBuildTest, NoWalkableGeometryIsALoggedErrorAndNoMesh) {
  testing_support::TestWorld world;
  auto& navigation = engine::NavigationWorld::AddTo(world.engine());
  engine::LogCapture log;
  world.engine().CreateObject("Empty").AddComponent<engine::NavMeshSurface>();
  auto& agent = world.engine().CreateObject("Walker").AddComponent<engine::NavMeshAgent>();
  agent.SetDestination(Vec3(1, 0, 1));
  world.Step(3);
  EXPECT_FALSE(navigation.hasMesh());
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_TRUE(log.Contains("navigation mesh: no walkable geometry"));
}

}  // namespace
