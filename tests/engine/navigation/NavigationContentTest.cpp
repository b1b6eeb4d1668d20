// The navigation content contract: a level's NavMeshSurface and its agents as a
// scene file writes them.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsComponents.h"
#include "tests/support/TestWorld.h"

namespace {

// The fields are spliced in straight after the surface's type, so they must be empty or begin with
// a comma. The floor's top lies at y = 0, and the trigger spans its full width at z = 4.5 to 5.5,
// leaving no way round it.
std::string Level(const std::string& surfaceFields) {
  return R"({"objects": [
    {"name": "Level", "components": [{"type": "NavMeshSurface")" + surfaceFields + R"(}], "children": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
      {"name": "Trigger", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [30, 2, 1],
                                                                 "isTrigger": true}]}]},
    {"name": "Titan", "position": [0, 0, 0], "components": [
      {"type": "NavMeshAgent", "speed": 6, "angularSpeed": 360, "acceleration": 20, "stoppingDistance": 0.5,
       "radius": 1.5, "height": 8}]}]})";
}

TEST(NavigationContentTest, ALevelFromContentBuildsItsMeshAndItsAgentsWalkIt) {
  testing_support::TestWorld world;
  auto& navigation = engine::NavigationWorld::AddTo(world.engine());
  // Component types must be registered before Boot, because the scene names them only as strings.
  engine::RegisterPhysicsComponents(world.registry());
  engine::RegisterNavigationComponents(world.registry());
  world.Scene("Level", Level(R"(, "agentRadius": 1.5, "agentHeight": 8, "cellSize": 0.5)"));
  world.engine().Boot("Level");
  world.Step(1);
  ASSERT_TRUE(navigation.hasMesh());
  EXPECT_EQ(world.engine().FindObject("Level")->GetComponent<engine::NavMeshSurface>()->settings().agentRadius, 1.5f);

  auto& agent = *world.engine().FindObject("Titan")->GetComponent<engine::NavMeshAgent>();
  EXPECT_EQ(agent.speed(), 6.0f);
  EXPECT_EQ(agent.stoppingDistance(), 0.5f);
  // The trigger across the floor does not block the way.
  agent.SetDestination(engine::Vec3(0, 0, 10));
  // At speed 6 the ten units take about two seconds, including speeding up and braking, so four
  // leave room to spare.
  world.RunFor(4.0f);
  EXPECT_LE(agent.remainingDistance(), 0.5f);
  // A short remaining distance alone could also come from a path that ended early; a z above 9
  // shows the agent really crossed the trigger.
  EXPECT_GT(agent.node().position().z, 9.0f);
}

TEST(NavigationContentTest, SurfaceSizesOutOfRangeAreContentErrorsNamingTheField) {
  testing_support::TestWorld world;
  engine::RegisterPhysicsComponents(world.registry());
  engine::RegisterNavigationComponents(world.registry());
  for (const char* field : {"cellSize", "agentHeight", "agentMaxSlope"}) {
    // Builds, for example, , "cellSize": -1 so that each scene has a single bad field, and the
    // message must name both that field and its component.
    const std::string error = world.SceneError(Level(std::string(R"(, ")") + field + R"(": -1)"));
    EXPECT_NE(error.find(field), std::string::npos) << error;
    EXPECT_NE(error.find("NavMeshSurface"), std::string::npos) << error;
  }
  // The same scene without extra fields loads with no error, which shows that the failures above
  // come from the -1 and that the surface's sizes are optional.
  EXPECT_EQ(world.SceneError(Level("")), "");
}

}  // namespace
