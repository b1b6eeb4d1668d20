// The victory and defeat panels in a real window, portrait and landscape, each
// checked on its captured frames: the banner, the x2 offer and the level
// button as the panel comes up, then the x3 offer, the x2 stamp and the coins
// flying to the balance once a short video has paid. The panels are put up over
// a level waiting behind them by a copy of the content in which they start
// shown, so the capture needs no fight to reach them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/render/VirtualDisplay.h"
#include "tests/render/flow/CapturedFrame.h"
#include "tests/scenario/RunTitans.h"

namespace {

namespace fs = std::filesystem;
using captured::Frame;
using captured::Rgb;

// The canvas is laid out on 1080x1920 units fitted inside the window: these
// points are units from the canvas's centre line and from its top edge.
struct Spot {
  float dx, fromTop;
};

struct Orientation {
  const char* name;
  int width, height;
  // The window's fraction across for a canvas point.
  float X(Spot s) const {
    const float scale = std::min(static_cast<float>(width) / 1080.0f, static_cast<float>(height) / 1920.0f);
    return 0.5f + s.dx * scale / static_cast<float>(width);
  }
  Rgb At(const Frame& f, Spot s) const { return f.At(X(s), s.fromTop / 1920.0f); }
};

bool Orange(Rgb c) { return c.r > 190 && c.g > 110 && c.g < 190 && c.b < 90; }
bool Green(Rgb c) { return c.g > 140 && c.r < 120 && c.b < 150; }
bool Purple(Rgb c) { return c.r > 140 && c.b > 170 && c.g < 120; }
bool Red(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
bool Gold(Rgb c) { return c.r > 190 && c.g > 110 && c.b + 90 < c.r; }

constexpr Spot kBanner{-300, 640};        // the ribbon, under its title
constexpr Spot kMultiply{-325, 1310};     // the multiply offer, left of its camera icon
constexpr Spot kLevelButton{-305, 1580};  // the level button, left of its label and icon
constexpr Spot kStamp{300, 900};          // the bonus stamp on the earned coins' card

// A copy of the content whose level UI shows `panel` at once in place of the start screen.
void ShowAtOnce(const fs::path& content, const std::string& panel) {
  fs::copy(TITANS_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  const fs::path scene = content / "scenes" / "UILevelScene.json";
  nlohmann::json ui = nlohmann::json::parse(std::ifstream(scene));
  for (nlohmann::json& child : ui["objects"][0]["children"]) {
    const std::string name = child.value("name", "");
    if (name == "PanelMain") child["active"] = false;
    if (name == panel) child["active"] = true;
  }
  std::ofstream(scene) << ui.dump();
}

TEST(LevelEndWindow, TheVictoryAndDefeatPanelsThenTheirX3OfferAndFlyingCoins) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  const Orientation orientations[] = {{"portrait", 540, 960}, {"landscape", 960, 540}};
  for (const char* panel : {"PanelVictory", "PanelDefeat"}) {
    for (const Orientation& o : orientations) {
      SCOPED_TRACE(std::string(panel) + " " + o.name);
      scenario::TitansRun run;
      ShowAtOnce(run.dir() / "content", panel);
      ASSERT_EQ(run.Run("prefs set user_level 3", false).status, 0);
      std::ofstream(run.data() / "ads.json") << R"({"videoSeconds": 1, "autoClose": true})";
      const auto shot = [&](const char* name) { return (run.dir() / name).string(); };
      // The level loads at 1.5 s with the panel up; a second's video, then the
      // coins. Frames of 0.05 s: the window renders a third as many for the same story.
      std::ofstream(run.dir() / "panel.txt") << "2.5 screenshot " << shot("shown.png") << "\n"
                                             << "2.55 tap @MultiplyX2Button\n"
                                             << "4.1 screenshot " << shot("paid.png") << "\n"
                                             << "4.15 quit\n";
      const scenario::RunResult r = run.Run("--content '" + (run.dir() / "content").string() + "' --script '" +
                                            (run.dir() / "panel.txt").string() + "' --size " + std::to_string(o.width) +
                                            "x" + std::to_string(o.height) + " --seconds 10 --fixed-dt 0.05");
      ASSERT_EQ(r.status, 0) << r.output;
      const Frame shown(shot("shown.png")), paid(shot("paid.png"));
      for (const Frame* f : {&shown, &paid}) {
        ASSERT_TRUE(f->loaded()) << r.output;
        EXPECT_EQ(f->width(), o.width);
        EXPECT_EQ(f->height(), o.height);
      }
      const bool victory = std::string(panel) == "PanelVictory";
      const Rgb banner = o.At(shown, kBanner);
      EXPECT_TRUE(victory ? Orange(banner) : Red(banner)) << "the banner: " << banner.r << " " << banner.g << " " << banner.b;
      EXPECT_TRUE(Green(o.At(shown, kMultiply))) << "the x2 offer";
      EXPECT_TRUE(Orange(o.At(shown, kLevelButton))) << "next level or retry";
      EXPECT_FALSE(Green(o.At(shown, kStamp))) << "no stamp before a bonus";

      // The video paid: x3 takes the x2 offer's place, the x2 stamp is on the
      // card, and a burst of coins is on its way up to the balance.
      EXPECT_TRUE(Purple(o.At(paid, kMultiply))) << "the x3 offer";
      EXPECT_TRUE(Green(o.At(paid, kStamp))) << "the x2 stamp";
      int coins = 0;
      for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 20; ++j) {
          const Spot s{-400.0f + 20.0f * static_cast<float>(i), 250.0f + 40.0f * static_cast<float>(j)};
          coins += Gold(o.At(paid, s)) && !Gold(o.At(shown, s)) ? 1 : 0;
        }
      }
      EXPECT_GT(coins, 8) << "coins in flight";
    }
  }
}

}  // namespace
