// The screens around play in a real window, portrait and landscape, each checked
// on its captured frames: the start screen's shop with its three icons and price
// tags, then a coin purchase greying its entry out and turning the next one to a
// video; the first-run menu and both tutorial pages over the 3D scene, the last
// page's button reading otherwise than the first's.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/render/VirtualDisplay.h"
#include "tests/render/flow/CapturedFrame.h"
#include "tests/render/flow/DrawnPalette.h"
#include "tests/scenario/RunTitans.h"

namespace {

using captured::DrawnPalette;
using captured::Frame;
using captured::Hex;
using captured::Near;
using captured::Rgb;

constexpr Rgb kAccent{0xf5, 0xa6, 0x23};

struct Orientation {
  const char* name;
  int width, height;
  float scale;  // screen pixels per canvas unit
};
const Orientation kOrientations[] = {{"portrait", 540, 960, 0.5f}, {"landscape", 960, 540, 0.28125f}};

// A point of the canvas (units from its bottom-left corner, 1920 tall) on a frame.
Rgb AtCanvas(const Frame& f, const Orientation& o, float x, float y) {
  return f.At(x * o.scale / static_cast<float>(o.width), 1.0f - y / 1920.0f);
}

bool Gold(Rgb c) { return c.r > 190 && c.g > 110 && c.b + 90 < c.r; }
bool Brown(Rgb c) { return c.r > c.g + 25 && c.g > c.b + 10 && c.r < 230; }
bool Steel(Rgb c) { return c.b >= c.r && c.r > 100 && c.b - c.r < 60; }
bool Blue(Rgb c) { return c.b > c.r + 60 && c.b > 150; }
bool VideoRed(Rgb c) { return c.r > 190 && c.g < 120 && c.b > 60 && c.b < 170; }
int Spread(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// The shop's entries on the canvas: a column at the left, 216 units apart.
constexpr float kIconX = 122, kPriceX = 216, kVideoX = 220;
float CardY(int entry) { return 1135.0f - 216.0f * static_cast<float>(entry); }
float TagY(int entry) { return CardY(entry) - 33.0f; }

TEST(MenusWindow, TheShopShowsItsIconsAndPricesAndAPurchaseRetagsIt) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    scenario::TitansRun run;
    ASSERT_EQ(run.Run("prefs set user_level 3", false).status, 0);
    ASSERT_EQ(run.Run("prefs set user_currency 200", false).status, 0);
    const auto shot = [&](const char* name) { return (run.dir() / name).string(); };
    std::ofstream(run.dir() / "shop.txt") << "2.2 screenshot " << shot("shop.png") << "\n"
                                          << "2.3 tap @PowerUpGravity\n"
                                          << "3.8 screenshot " << shot("bought.png") << "\n"
                                          << "3.9 quit\n";
    const scenario::RunResult r = run.Run("--script '" + (run.dir() / "shop.txt").string() + "' --size " +
                                          std::to_string(o.width) + "x" + std::to_string(o.height) +
                                          " --seconds 10 --fixed-dt 0.0166667");
    ASSERT_EQ(r.status, 0) << r.output;
    const Frame shop(shot("shop.png")), bought(shot("bought.png"));
    ASSERT_TRUE(shop.loaded() && bought.loaded()) << r.output;

    // Boots, hook and shield, each with a coin on its price tag.
    const Rgb boots = AtCanvas(shop, o, kIconX, CardY(0)), hook = AtCanvas(shop, o, kIconX, CardY(1)),
              shield = AtCanvas(shop, o, kIconX + 16, CardY(2) - 16);
    EXPECT_TRUE(Brown(boots)) << "the boot: " << boots.r << " " << boots.g << " " << boots.b;
    EXPECT_TRUE(Steel(hook)) << "the hook: " << hook.r << " " << hook.g << " " << hook.b;
    EXPECT_TRUE(Blue(shield)) << "the shield: " << shield.r << " " << shield.g << " " << shield.b;
    for (int entry : {0, 1}) EXPECT_TRUE(Gold(AtCanvas(shop, o, kPriceX, TagY(entry)))) << "price tag " << entry;

    // 200 - 100 leaves too little for the hook, which a video pays for now; the
    // bought boots fade out.
    const Rgb video = AtCanvas(bought, o, kVideoX, TagY(1) - 15);
    EXPECT_TRUE(VideoRed(video)) << "the video tag: " << video.r << " " << video.g << " " << video.b;
    const Rgb faded = AtCanvas(bought, o, kIconX, CardY(0));
    EXPECT_LT(Spread(faded) + 20, Spread(boots)) << "the bought entry greys out";
  }
}

TEST(MenusWindow, TheFirstRunMenuAndTheTutorialPagesStandOverTheLevelsWorld) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    scenario::TitansRun run;
    const auto shot = [&](const char* name) { return (run.dir() / name).string(); };
    std::ofstream(run.dir() / "flow.txt") << "2.0 screenshot " << shot("menu.png") << "\n"
                                          << "2.2 tap @Play\n"
                                          << "2.9 screenshot " << shot("page1.png") << "\n"
                                          << "3.0 tap @Next\n"
                                          << "3.7 screenshot " << shot("page2.png") << "\n"
                                          << "3.8 quit\n";
    const scenario::RunResult r = run.Run("--script '" + (run.dir() / "flow.txt").string() + "' --size " +
                                          std::to_string(o.width) + "x" + std::to_string(o.height) +
                                          " --seconds 10 --fixed-dt 0.0166667");
    ASSERT_EQ(r.status, 0) << r.output;
    const Frame menu(shot("menu.png")), page1(shot("page1.png")), page2(shot("page2.png"));
    ASSERT_TRUE(menu.loaded() && page1.loaded() && page2.loaded()) << r.output;

    const nlohmann::json palette = DrawnPalette(r);
    ASSERT_TRUE(palette.is_object()) << r.output;
    const Rgb horizon = Hex(palette["skyColor"]), top = Hex(palette["skyTopColor"]);
    const auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 25 && v <= std::max(a, b) + 25; };
    for (const Frame* f : {&menu, &page1, &page2}) {
      // Sky between its horizon and top colours along the screen's sides, behind the words.
      int sky = 0;
      for (int i = 0; i < 10; ++i) {
        for (float fx : {0.03f, 0.97f}) {
          const Rgb c = f->At(fx, 0.3f + 0.02f * static_cast<float>(i));
          sky += between(c.r, horizon.r, top.r) && between(c.g, horizon.g, top.g) && between(c.b, horizon.b, top.b);
        }
      }
      EXPECT_GT(sky, 6) << "the sky behind the screen";
      EXPECT_TRUE(Near(AtCanvas(*f, o, 1920.0f * o.width / o.height / 2 - 240, 340), kAccent))
          << "the play or next button";
    }
    // The button's label: NEXT on the first page, PLAY on the last. Its dark
    // letters cover other points of the button.
    const float centre = 1920.0f * static_cast<float>(o.width) / static_cast<float>(o.height) / 2;
    const auto dark = [](Rgb c) { return c.r + c.g + c.b < 200; };
    int differing = 0, letters = 0;
    for (int i = 0; i < 40; ++i) {
      for (int j = 0; j < 6; ++j) {
        const float x = centre - 160.0f + 8.0f * static_cast<float>(i), y = 315.0f + 10.0f * static_cast<float>(j);
        const bool a = dark(AtCanvas(page1, o, x, y)), b = dark(AtCanvas(page2, o, x, y));
        letters += a;
        differing += a != b;
      }
    }
    EXPECT_GT(letters, 20) << "the first page's button has its label";
    EXPECT_GT(differing, 20) << "the last page's button reads otherwise";
  }
}

}  // namespace
