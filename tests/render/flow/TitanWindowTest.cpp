// A level in a real window, played by a script: a Titan walking away toward the
// tower, seen from behind with its strike marker over the glowing weak spot and
// its body standing out of the sky, then a tap on the marker and the kill
// cutscene framing the strike, the glow in the middle of the screen. The layout
// and the Titan's choices are the test's own, so the captures come at the same
// moments of the same walk whatever the designed levels and the built-in player do.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/render/VirtualDisplay.h"
#include "tests/render/flow/CapturedFrame.h"
#include "tests/render/flow/DrawnPalette.h"
#include "tests/scenario/ArenaContent.h"
#include "tests/scenario/RunTitans.h"

namespace {

using captured::Frame;
using captured::Hex;
using captured::Rgb;

// The player starts behind the Titan, both facing the tower, and stands still while
// the Titan walks there, paying it no heed.
constexpr const char* kBehindAWalker = R"({"name": "Arena", "children": [
    {"name": "PlayerStartPoint", "position": [0, 1, 44], "rotation": [0, 180, 0]},
    {"template": "Titan", "name": "Titan", "position": [0, 0, 24], "rotation": [0, 180, 0]}]})";
const nlohmann::json kToTheTower = {{"chasePlayer", false},
                                    {"chanceMoveTowardTower", 100},
                                    {"chanceAttackPlayer", 0},
                                    {"idleTime", {{"min", 0.3}, {"max", 0.6}}},
                                    {"walkTime", {{"min", 20}, {"max", 30}}}};

// The weak spot's emission and the marker's gold, brighter and yellower than
// anything else of the level below the HUD.
bool Glow(Rgb c) { return c.r > 230 && c.g > 180 && c.b < 150; }

// How far a colour lies from the sky's gradient between its horizon and its top.
float FromSky(Rgb c, Rgb horizon, Rgb top) {
  const float d[3] = {float(top.r - horizon.r), float(top.g - horizon.g), float(top.b - horizon.b)};
  const float p[3] = {float(c.r - horizon.r), float(c.g - horizon.g), float(c.b - horizon.b)};
  const float t = std::fmax(0.0f, std::fmin(1.0f, (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) /
                                                      (d[0] * d[0] + d[1] * d[1] + d[2] * d[2])));
  return std::fabs(p[0] - t * d[0]) + std::fabs(p[1] - t * d[1]) + std::fabs(p[2] - t * d[2]);
}

struct Glowing {
  int samples = 0;
  float x = 0, y = 0;  // their centre, as fractions of the frame, y down
};
// The glowing samples of a 100 x 100 grid between the HUD and the hint line.
Glowing GlowIn(const Frame& f) {
  Glowing g;
  for (int j = 18; j < 88; ++j) {
    for (int i = 0; i < 100; ++i) {
      const float fx = float(i) / 99.0f, fy = float(j) / 99.0f;
      if (!Glow(f.At(fx, fy))) continue;
      ++g.samples;
      g.x += fx;
      g.y += fy;
    }
  }
  if (g.samples > 0) {
    g.x /= float(g.samples);
    g.y /= float(g.samples);
  }
  return g;
}

// The level's Titan's state in a probe.
std::string TitanState(const nlohmann::json& probe) {
  const auto& titans = probe["state"]["Titan"]["titans"];
  return titans.empty() ? "" : titans[0].value("state", "");
}

TEST(TitanWindow, ATitanMidWalkWithItsMarkerAndTheKillCutsceneFramingTheStrike) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  scenario::TitansRun run;
  const auto content = scenario::ArenaContent(run, kBehindAWalker, kToTheTower);
  const std::filesystem::path script = run.dir() / "play.txt", walkShot = run.dir() / "walk.png",
                              killShot = run.dir() / "kill.png";
  // Two seconds into the walk, then a tap on the marker, and half a second into the kill.
  std::ofstream(script) << "0 wait Game.state = Play\n"
                           "0 set PlayerController.run false\n"
                           "0 wait Titan.state = Walk\n"
                           "2 screenshot " << walkShot.string() << "\n"
                           "2 probe\n"
                           "2.1 tap @StrikeMarker\n"
                           "2.1 wait Titan.state = GettingHit\n"
                           "2.6 screenshot " << killShot.string() << "\n"
                           "2.6 probe\n"
                           "2.8 quit\n";
  const scenario::RunResult r = run.Run("--seed 1 --scene LevelScene --size 540x960 --fixed-dt 0.0166667 --seconds 30 "
                                        "--content '" + content.string() + "' --script '" + script.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  // The script's two probes, each taken with its capture.
  const auto probes = r.Events("probe");
  ASSERT_EQ(probes.size(), 2u) << r.output;
  EXPECT_EQ(TitanState(probes[0]), "Walk");
  EXPECT_EQ(TitanState(probes[1]), "GettingHit") << "the tap on the marker started the kill";

  const Frame walk(walkShot), kill(killShot);
  ASSERT_TRUE(walk.loaded());
  ASSERT_TRUE(kill.loaded());
  const nlohmann::json palette = captured::DrawnPalette(r);
  ASSERT_TRUE(palette.is_object()) << r.output;
  const Rgb horizon = Hex(palette["skyColor"]), top = Hex(palette.value("skyTopColor", palette["skyColor"]));
  // Mid-walk: the marker and the weak spot glow at the back of its neck, above
  // the middle of the screen, and its body fills the span below them.
  const Glowing neck = GlowIn(walk);
  EXPECT_GE(neck.samples, 25) << "the strike marker and the weak spot in sight";
  std::cerr << "NECK " << neck.samples << " " << neck.x << " " << neck.y << "\n";
  EXPECT_LT(neck.y, 0.45f) << "high up: the neck of a giant";
  int body = 0, looked = 0;
  for (float fy = neck.y + 0.05f; fy < neck.y + 0.2f; fy += 0.01f) {
    for (float fx = neck.x - 0.06f; fx <= neck.x + 0.06f; fx += 0.01f) {
      ++looked;
      body += FromSky(walk.At(fx, fy), horizon, top) > 25.0f ? 1 : 0;
    }
  }
  EXPECT_GT(body, looked * 8 / 10) << "the Titan's back and shoulders cover the span below its neck";

  // The kill: the player on the Titan's neck, the glow large and in the middle.
  const Glowing strike = GlowIn(kill);
  EXPECT_GE(strike.samples, 120) << "the weak spot fills a good part of the frame";
  EXPECT_NEAR(strike.x, 0.5f, 0.15f);
  EXPECT_NEAR(strike.y, 0.5f, 0.2f);
}

}  // namespace
