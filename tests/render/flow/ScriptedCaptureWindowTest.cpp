// Screenshots from a script in a real window: every one asked for is written, and
// writing them does not move the game's clock on.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/render/VirtualDisplay.h"
#include "tests/scenario/RunTitans.h"

namespace {

TEST(ScriptedCaptureWindow, CapturesDueTogetherAreAllWrittenAndTheClockIgnoresThem) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  scenario::TitansRun run;
  auto shot = [&](int i) { return (run.dir() / ("burst" + std::to_string(i) + ".png")).string(); };
  // Eight captures 0.02 s apart, just before the loader's 1.5 s: each takes longer
  // than that to write, so once most fell due in one frame and only two were
  // written, and the frame after the last stall took the menu past its time.
  {
    std::ofstream script(run.dir() / "burst.txt");
    for (int i = 0; i < 8; ++i) script << 1.34 + 0.02 * i << " screenshot " << shot(i) << "\n";
    // Three at once with the quit: the run renders their frames before it ends.
    for (int i = 8; i < 11; ++i) script << "1.7 screenshot " << shot(i) << "\n";
    script << "1.7 quit\n";
  }
  const scenario::RunResult r = run.Run("--script '" + (run.dir() / "burst.txt").string() + "' --seconds 5");
  ASSERT_EQ(r.status, 0) << r.output;
  for (int i = 0; i < 11; ++i) {
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(shot(i).c_str(), &w, &h, &channels)) << shot(i) << "\n" << r.output;
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
  }
  const auto loads = r.Events("scene_loaded");
  ASSERT_GE(loads.size(), 2u) << r.output;
  EXPECT_EQ(loads[1]["scene"], "MainMenuScene");
  // The loader waits 1.5 s of game time. How late the menu comes is one frame's
  // length, which on a busy machine is not much less than a capture's write, so
  // the frame clock's own test holds that rule; this is the gross check.
  EXPECT_GE(loads[1]["time"].get<double>(), 1.5);
  EXPECT_LT(loads[1]["time"].get<double>(), 1.6);
}

}  // namespace
