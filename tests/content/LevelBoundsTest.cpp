// A player flung toward the edge of the level, or hooked over its back wall, stays
// on the level's ground: nothing a hook can do drops it off the world.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/PlayerMovementController.h"
#include "tests/content/LevelRun.h"

namespace {

using engine::Vec3;

struct Fling {
  const char* name;
  Vec3 from;    // where the player stands when it throws the hook
  Vec3 hookAt;  // where the hook pulls it
};

// The hook pulls for a second and lets go: the player flies on toward a point in
// the air over the back wall or past an edge of the ground.
const Fling kFlings[] = {
    {"OverTheBackWall", {20, 1, 85}, {20, 60, 130}},
    {"PastTheLeftEdge", {-45, 1, 30}, {-90, 20, 30}},
    {"PastTheRightEdge", {45, 1, 30}, {90, 20, 30}},
    {"PastTheFrontEdge", {20, 1, -55}, {20, 20, -110}},
};
constexpr int kPullFrames = 60;

class LevelBoundsTest : public ::testing::TestWithParam<Fling> {};

TEST_P(LevelBoundsTest, APlayerPulledOutOfTheLevelStaysOnItsGround) {
  const Fling& fling = GetParam();
  LevelRun run(1);
  engine::SceneObject* player = run.engine().FindObject("Player");
  ASSERT_NE(player, nullptr);
  auto* mover = player->GetComponent<PlayerMovementController>();
  ASSERT_NE(mover, nullptr);
  engine::SceneObject* ground = run.engine().FindObject("Ground");
  ASSERT_NE(ground, nullptr);
  const engine::Bounds area = ground->GetComponent<engine::BoxCollider>()->bounds();

  player->node().position(fling.from);
  run.engine().Frame(1.0f / 60.0f);
  mover->ActionHook(fling.hookAt, (fling.from - fling.hookAt).normalized(), nullptr);
  float lowest = fling.from.y;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    if (frame == kPullFrames) mover->Dehook();
    run.engine().Frame(1.0f / 60.0f);
    lowest = std::min(lowest, player->node().position().y);
  }
  const Vec3 p = player->node().position();
  EXPECT_GE(lowest, area.max().y - 0.5f) << "the player fell below the ground";
  EXPECT_TRUE(p.x > area.min().x && p.x < area.max().x && p.z > area.min().z && p.z < area.max().z)
      << "the player ended off the ground, at (" << p.x << ", " << p.y << ", " << p.z << ")";
}

INSTANTIATE_TEST_SUITE_P(EveryEdge, LevelBoundsTest, ::testing::ValuesIn(kFlings),
                         [](const ::testing::TestParamInfo<Fling>& info) { return std::string(info.param.name); });

}  // namespace
