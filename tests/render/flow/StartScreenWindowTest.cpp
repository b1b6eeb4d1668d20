// A returning player's start screen and the heads-up display after play, in a
// real window, portrait and landscape, each checked on its captured frames: the
// level shows behind the start screen, the play button looks pressed while
// held, and the HUD's bars and coin icon sit in the top corners.

#include <gtest/gtest.h>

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

constexpr Rgb kPlay{0xf5, 0xa6, 0x23};

bool Gold(Rgb c) { return c.r > 190 && c.g > 110 && c.b + 90 < c.r; }

struct Orientation {
  const char* name;
  int width, height;
  float playX;     // on the play button, clear of its label
  float balanceX;  // the coin icon of the start screen's balance
  float barX;      // on the HUD's health and tower bars
  float healthY, towerY;
  float hudCoinX, hudCoinY;  // the coin icon of the HUD's counter
  float grassX, grassY;  // open ground in front of the player
};

TEST(StartScreenWindow, TheStartScreenOverTheLevelThenTheHud) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  const Orientation orientations[] = {
      {"portrait", 540, 960, 0.26f, 0.73f, 0.3f, 0.081f, 0.131f, 0.774f, 0.083f, 0.75f, 0.62f},
      // The HUD is half as large again on a landscape screen.
      {"landscape", 960, 540, 0.425f, 0.915f, 0.094f, 0.091f, 0.166f, 0.898f, 0.093f, 0.45f, 0.55f},
  };
  for (const Orientation& o : orientations) {
    SCOPED_TRACE(o.name);
    scenario::TitansRun run;
    ASSERT_EQ(run.Run("prefs set user_level 3", false).status, 0);
    ASSERT_EQ(run.Run("prefs set user_currency 250", false).status, 0);
    const auto shot = [&](const char* name) { return (run.dir() / name).string(); };
    const int tapX = o.width / 2, tapY = o.height * 19 / 100;  // the play button, y up from the bottom
    std::ofstream(run.dir() / "play.txt") << "2.5 screenshot " << shot("start.png") << "\n"
                                          << "2.55 press " << tapX << " " << tapY << "\n"
                                          << "2.65 screenshot " << shot("held.png") << "\n"
                                          << "2.7 release " << tapX << " " << tapY << "\n"
                                          << "3.6 screenshot " << shot("hud.png") << "\n"
                                          << "3.7 quit\n";
    const scenario::RunResult r = run.Run("--script '" + (run.dir() / "play.txt").string() + "' --size " +
                                          std::to_string(o.width) + "x" + std::to_string(o.height) +
                                          " --seconds 10 --fixed-dt 0.0166667 --probe-every 1");
    ASSERT_EQ(r.status, 0) << r.output;
    // Frames step by --fixed-dt, not by the real clock, so the press is drawn held
    // however slowly a loaded machine renders: the first probe comes on frame 60.
    const auto probes = r.Events("probe");
    ASSERT_FALSE(probes.empty()) << r.output;
    EXPECT_EQ(probes.front()["frame"], 60);
    const Frame start(shot("start.png")), held(shot("held.png")), hud(shot("hud.png"));
    for (const Frame* f : {&start, &held, &hud}) {
      ASSERT_TRUE(f->loaded()) << r.output;
      EXPECT_EQ(f->width(), o.width);
      EXPECT_EQ(f->height(), o.height);
    }

    // The start screen: the level behind it, the balance's coin, the play button.
    const nlohmann::json palette = DrawnPalette(r);
    ASSERT_TRUE(palette.is_object()) << r.output;
    const Rgb horizon = Hex(palette["skyColor"]);
    EXPECT_TRUE(LitGround(start.At(o.grassX, o.grassY), horizon)) << "the level's ground shows through";
    EXPECT_TRUE(Gold(start.At(o.balanceX, 0.0875f))) << "the coin beside the balance";
    const Rgb play = start.At(o.playX, 0.81f), pressed = held.At(o.playX, 0.81f);
    EXPECT_TRUE(Near(play, kPlay)) << "the play button";
    EXPECT_LT(pressed.r + 25, play.r) << "held, the button is a shade darker";

    // The HUD: red health and blue tower bars top left, the coin counter top
    // right, and the start screen gone.
    const Rgb health = hud.At(o.barX, o.healthY), tower = hud.At(o.barX, o.towerY);
    EXPECT_GT(health.r, 200);
    EXPECT_LT(health.g, 120);
    EXPECT_GT(tower.b, 200);
    EXPECT_LT(tower.r, 140);
    const Rgb coin = hud.At(o.hudCoinX, o.hudCoinY);
    EXPECT_TRUE(Gold(coin)) << "the coin counter's icon: " << int(coin.r) << " " << int(coin.g) << " " << int(coin.b);
    EXPECT_FALSE(Near(hud.At(o.playX, 0.81f), kPlay)) << "the play button left with the start screen";
    EXPECT_TRUE(LitGround(hud.At(o.grassX, o.grassY), horizon));
  }
}

}  // namespace
