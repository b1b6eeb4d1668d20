// The revive offer in a real window, portrait and landscape, on a copy of the
// shipped content whose tower falls in the level's first seconds (its Titans
// start beside it and it has a single part left). Checked on its captured
// frames: the level darkened behind it, the ring emptying from the top, the
// revive button with its video sign, and the cancel fading in after a beat.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/render/VirtualDisplay.h"
#include "tests/render/flow/CapturedFrame.h"
#include "tests/scenario/RunTitans.h"

namespace {

using captured::Frame;
using captured::Near;
using captured::Rgb;
namespace fs = std::filesystem;

constexpr Rgb kRingFill{0xff, 0xc2, 0x33};
constexpr Rgb kReviveGreen{0x3e, 0xc4, 0x6d};

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}
void WriteJson(const fs::path& file, const nlohmann::json& json) { std::ofstream(file) << json.dump(); }

// The shipped content, but level 2's Titans stand beside the tower and the tower
// is down to its top.
void QuickFall(const fs::path& content) {
  fs::copy(TITANS_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  nlohmann::json layout = ReadJson(content / "templates/Level2.json");
  double z = -20;
  for (auto& child : layout["children"]) {
    if (child.value("template", "") != "Titan") continue;
    child["position"][2] = z;
    child["rotation"] = {0, 180, 0};
    z -= 4;
  }
  WriteJson(content / "templates/Level2.json", layout);
  nlohmann::json tower = ReadJson(content / "templates/Tower.json");
  bool found = false;
  const std::function<void(nlohmann::json&)> shorten = [&](nlohmann::json& object) {
    if (object.contains("components")) {
      for (auto& component : object["components"]) {
        if (component.value("type", "") != "ProtectObjective") continue;
        component["parts"] = nlohmann::json::array({component["parts"][0]});
        found = true;
      }
    }
    if (object.contains("children")) {
      for (auto& child : object["children"]) shorten(child);
    }
  };
  shorten(tower);
  ASSERT_TRUE(found) << "the level has a tower";
  WriteJson(content / "templates/Tower.json", tower);
}

// The game time of the first probe showing the offer; -1 when none does.
double Offered(const scenario::RunResult& r) {
  for (const auto& e : r.Events("probe")) {
    const nlohmann::json& state = e["state"];
    if (state.contains("UILevel") && state["UILevel"].value("shownPanel", "") == "PanelRevive") {
      return e.value("time", 0.0);
    }
  }
  return -1;
}

bool Dark(Rgb c) { return c.r + c.g + c.b < 90; }
bool Gold(Rgb c) { return Near(c, {0xff, 0xd4, 0x5a}, 50); }
bool White(Rgb c) { return c.r > 160 && c.g > 160 && c.b > 160; }

// How many of 100 pixels along a row `is` accepts.
template <class Is>
int AcrossRow(const Frame& f, float fy, Is is) {
  int n = 0;
  for (int i = 0; i < 100; ++i) n += is(f.At(static_cast<float>(i) / 99.0f, fy)) ? 1 : 0;
  return n;
}

struct Orientation {
  const char* name;
  int width, height;
  float ringLeftX, ringRightX;  // on the ring's band, left and right of its centre
  float buttonX;                // on the revive button, clear of its label
};

TEST(RevivePanelWindow, TheOfferOverTheDarkenedLevelWithItsRingButtonAndCancel) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  // Heights are fractions of the screen in both orientations: the canvas fits its height.
  constexpr float kRingY = 0.458f, kButtonY = 0.708f, kCancelY = 0.833f, kHeaderY = 0.193f;
  const Orientation orientations[] = {
      {"portrait", 540, 960, 0.272f, 0.728f, 0.796f},
      {"landscape", 960, 540, 0.428f, 0.572f, 0.594f},
  };
  for (const Orientation& o : orientations) {
    SCOPED_TRACE(o.name);
    scenario::TitansRun run;
    const fs::path content = run.dir() / "content";
    QuickFall(content);
    ASSERT_EQ(run.Run("prefs set user_level 2", false).status, 0);
    // Frames of 1/20 s: still pictures need no smoother motion, and the window
    // then draws a third as many frames to reach the offer.
    const std::string common = " --content '" + content.string() + "' --size " + std::to_string(o.width) + "x" +
                               std::to_string(o.height) + " --fixed-dt 0.05 --probe-every 0.05";
    // Headless first, to learn when the offer comes up; the window then replays it frame for frame.
    std::ofstream(run.dir() / "play.txt") << "2.6 tap @Play\n";
    const scenario::RunResult dry =
        run.Run("--headless --seconds 20 --script '" + (run.dir() / "play.txt").string() + "'" + common);
    ASSERT_EQ(dry.status, 0) << dry.output;
    const double offered = Offered(dry);
    ASSERT_GT(offered, 0) << "the tower falls and the offer comes up";

    const auto shot = [&](const char* name) { return (run.dir() / name).string(); };
    std::ofstream(run.dir() / "play.txt") << "2.6 tap @Play\n"
                                          << offered + 0.3 << " screenshot " << shot("appearing.png") << "\n"
                                          << offered + 2.5 << " screenshot " << shot("offer.png") << "\n"
                                          << offered + 2.6 << " quit\n";
    const scenario::RunResult r = run.Run("--script '" + (run.dir() / "play.txt").string() + "' --seconds 30" + common);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NEAR(Offered(r), offered, 0.01) << "the window replays the headless run";
    const Frame appearing(shot("appearing.png")), offer(shot("offer.png"));
    ASSERT_TRUE(appearing.loaded()) << r.output;
    ASSERT_TRUE(offer.loaded()) << r.output;
    EXPECT_EQ(offer.width(), o.width);
    EXPECT_EQ(offer.height(), o.height);

    // Half way through the countdown: the ring's right half still filled, its left
    // half the dark track, the corners of the level darkened.
    const Rgb right = offer.At(o.ringRightX, kRingY), left = offer.At(o.ringLeftX, kRingY);
    EXPECT_TRUE(Near(right, kRingFill)) << "the ring's filled half: " << right.r << " " << right.g << " " << right.b;
    EXPECT_FALSE(Near(left, kRingFill)) << "the ring's emptied half";
    EXPECT_LT(left.r + left.g + left.b + 150, right.r + right.g + right.b);
    for (const float x : {0.02f, 0.98f}) {
      const Rgb corner = offer.At(x, 0.98f);
      EXPECT_TRUE(Dark(corner)) << "the level darkened at the edge: " << corner.r << " " << corner.g << " " << corner.b;
    }
    // The revive button, the header and the cancel beneath them.
    EXPECT_TRUE(Near(offer.At(o.buttonX, kButtonY), kReviveGreen)) << "the revive button";
    EXPECT_GT(AcrossRow(offer, kHeaderY, Gold), 10) << "the header";
    EXPECT_GE(AcrossRow(offer, kCancelY, White), 2) << "the cancel";

    // A moment after it came up: the ring full, and neither button there yet.
    EXPECT_TRUE(Near(appearing.At(o.ringLeftX, kRingY), kRingFill)) << "a full ring";
    EXPECT_FALSE(Near(appearing.At(o.buttonX, kButtonY), kReviveGreen)) << "the revive button comes a second later";
    EXPECT_EQ(AcrossRow(appearing, kCancelY, White), 0) << "the cancel comes after a beat";
  }
}

}  // namespace
