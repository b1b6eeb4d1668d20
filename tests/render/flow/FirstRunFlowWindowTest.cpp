// A new player's first minute, in a real window: the loader screen, the first-run
// menu, both tutorial pages and the level, each checked on its captured frame.

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "tests/render/VirtualDisplay.h"
#include "tests/render/flow/CapturedFrame.h"
#include "tests/render/flow/DrawnPalette.h"
#include "tests/scenario/RunTitans.h"

namespace {

using captured::DrawnPalette;
using captured::Frame;
using captured::Hex;
using captured::LitGround;
using captured::Near;
using captured::Rgb;

constexpr Rgb kBackground{0x17, 0x20, 0x2e};
constexpr Rgb kAccent{0xf5, 0xa6, 0x23};

TEST(FirstRunFlowWindow, EveryScreenShowsOnItsCapturedFrame) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  scenario::TitansRun run;
  const auto shot = [&](const char* name) { return (run.dir() / name).string(); };
  std::ofstream(run.dir() / "flow.txt") << "# the first-run flow\n"
                                        << "1.0 screenshot " << shot("loader.png") << "\n"
                                        << "2.0 screenshot " << shot("menu.png") << "\n"
                                        << "2.2 tap @Play\n"
                                        << "2.9 screenshot " << shot("page1.png") << "\n"
                                        << "3.0 tap @Next\n"
                                        << "3.7 screenshot " << shot("page2.png") << "\n"
                                        << "3.8 tap @Next\n"
                                        << "4.8 screenshot " << shot("level.png") << "\n"
                                        << "4.9 quit\n";
  const scenario::RunResult r = run.Run("--script '" + (run.dir() / "flow.txt").string() + "' --seconds 10 --fixed-dt 0.0166667");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto loads = r.Events("scene_loaded");
  ASSERT_EQ(loads.size(), 5u) << r.output;
  EXPECT_EQ(loads[2]["scene"], "UITutorialScene");
  EXPECT_EQ(loads[3]["scene"], "LevelScene");

  const Frame loader(shot("loader.png")), menu(shot("menu.png")), page1(shot("page1.png")), page2(shot("page2.png")),
      level(shot("level.png"));
  for (const Frame* f : {&loader, &menu, &page1, &page2, &level}) {
    ASSERT_TRUE(f->loaded()) << r.output;
    EXPECT_EQ(f->width(), 720);
    EXPECT_EQ(f->height(), 1280);
  }
  // Loader: the dark backdrop, the title in the accent colour, no play button yet.
  EXPECT_TRUE(Near(loader.At(0.05f, 0.5f), kBackground));
  EXPECT_GT(loader.InkAcrossRow(0.21f, kBackground), 20) << "the title";
  EXPECT_FALSE(Near(loader.At(0.5f, 0.82f), kAccent));
  // Menu: the orange play button near the bottom.
  EXPECT_TRUE(Near(menu.At(0.5f, 0.80f), kAccent)) << "the play button";
  // Tutorial: both pages carry their heading; the pages differ; the next button shows.
  EXPECT_GT(page1.InkAcrossRow(0.17f, kBackground), 10);
  EXPECT_TRUE(Near(page1.At(0.35f, 0.80f), kAccent));
  int differing = 0;
  for (int i = 0; i < 40; ++i) {
    const float fy = 0.3f + 0.01f * static_cast<float>(i);
    differing += page1.InkAcrossRow(fy, kBackground) != page2.InkAcrossRow(fy, kBackground) ? 1 : 0;
  }
  EXPECT_GT(differing, 5) << "the second page shows other text";
  // Level: the sky of the palette the play drew above, a lit ground below unlike
  // it, and the player's character in the middle standing out from the ground.
  // The sky is looked for across the upper half rather than at one point that an
  // arch or a pillar may cross as the layouts change: a point of the sky's
  // gradient lies between its horizon and its top colour.
  const nlohmann::json palette = DrawnPalette(r);
  ASSERT_TRUE(palette.is_object()) << r.output;
  const Rgb horizon = Hex(palette["skyColor"]), top = Hex(palette["skyTopColor"]);
  const auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 20 && v <= std::max(a, b) + 20; };
  int sky = 0;
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 10; ++j) {
      const Rgb c = level.At(0.025f + 0.05f * static_cast<float>(i), 0.1f + 0.035f * static_cast<float>(j));
      sky += between(c.r, horizon.r, top.r) && between(c.g, horizon.g, top.g) && between(c.b, horizon.b, top.b) ? 1 : 0;
    }
  }
  EXPECT_GT(sky, 60) << "the palette's sky";
  const Rgb ground = level.At(0.5f, 0.95f);
  EXPECT_TRUE(LitGround(ground, horizon)) << "lit ground, unlike the sky";
  int player = 0;
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      const Rgb c = level.At(0.46f + 0.004f * static_cast<float>(i), 0.55f + 0.006f * static_cast<float>(j));
      player += Near(c, ground) ? 0 : 1;
    }
  }
  EXPECT_GT(player, 60) << "the player";
}

}  // namespace
