// A scripted run of the level: the player runs forward, a tap on a pillar throws
// the hook, and the probe shows the player hooking and then at the pillar. The
// same script replays the same run.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/scenario/RunTitans.h"

namespace {

// Where the first layout's left pillar stands (its axis, on the ground plane), how
// tall it is and half its width.
constexpr float kPillarX = -11, kPillarZ = 24, kPillarTop = 30, kPillarHalfWidth = 2;

scenario::RunResult RunHookScript(const scenario::TitansRun& run) {
  std::ofstream(run.dir() / "hook.txt") << "2.0 tap @PillarLeft\n"
                                        << "4.0 quit\n";
  return run.Run("--headless --seed 3 --scene LevelScene --size 540x960 --probe-every 0.05 --script '" +
                 (run.dir() / "hook.txt").string() + "'");
}

TEST(HookScenario, ATapOnAPillarPullsThePlayerThereAndTheRunReplaysExactly) {
  scenario::TitansRun first, second;
  const scenario::RunResult a = RunHookScript(first);
  ASSERT_EQ(a.status, 0) << a.output;
  const auto probes = a.Events("probe");
  ASSERT_FALSE(probes.empty()) << a.output;

  bool ranBeforeTheTap = false, hooked = false, reached = false;
  for (const auto& p : probes) {
    const auto& player = p["state"]["PlayerController"];
    const float t = p["time"].get<float>();
    if (t < 2.0f && player["run"].get<bool>() && player["inputActive"].get<bool>()) ranBeforeTheTap = true;
    if (player["hooking"].get<bool>()) hooked = true;
    const auto& at = player["position"];
    const float dx = at[0].get<float>() - kPillarX, dz = at[2].get<float>() - kPillarZ;
    // A capsule of radius 0.5 against the pillar's side.
    if (hooked && std::hypot(dx, dz) < kPillarHalfWidth + 1.2f && at[1].get<float>() < kPillarTop) reached = true;
  }
  EXPECT_TRUE(ranBeforeTheTap) << "the level starts by itself";
  EXPECT_TRUE(hooked);
  EXPECT_TRUE(reached) << "the player got to the pillar";
  EXPECT_EQ(probes.back()["state"]["PlayerController"]["CurrentState"], "Moving");

  const scenario::RunResult b = RunHookScript(second);
  ASSERT_EQ(b.status, 0) << b.output;
  EXPECT_EQ(a.Events("probe"), b.Events("probe"));
}

}  // namespace
