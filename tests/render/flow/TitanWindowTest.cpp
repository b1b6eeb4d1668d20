// The first level played by the built-in player in a real window: the Titan
// mid-walk, seen from behind with its strike marker over the glowing weak spot
// and its body standing out of the sky, and the kill cutscene framing the
// strike, the glow in the middle of the screen. A headless replay of the same
// seeded run says when the Titan walks and when the kill begins, so the
// captures follow the fight wherever the player's choices put those moments.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "tests/render/VirtualDisplay.h"
#include "tests/render/flow/CapturedFrame.h"
#include "tests/render/flow/DrawnPalette.h"
#include "tests/scenario/RunTitans.h"

namespace {

using captured::Frame;
using captured::Hex;
using captured::Rgb;

constexpr const char* kRun = "--bot --seed 3 --scene LevelScene --size 540x960 --fixed-dt 0.0166667 --probe-every 0.1";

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

// The first probe time at or after `from` at which the level's Titan is in `state`; -1 when never.
double FirstTimeIn(const scenario::RunResult& r, const std::string& state, double from = 0) {
  for (const auto& p : r.Events("probe")) {
    const auto& titans = p["state"]["Titan"]["titans"];
    if (p.value("time", 0.0) >= from && !titans.empty() && titans[0].value("state", "") == state) {
      return p.value("time", 0.0);
    }
  }
  return -1;
}

// The level's Titan's state at the last probe no later than `at`.
std::string StateAt(const scenario::RunResult& r, double at) {
  std::string state;
  for (const auto& p : r.Events("probe")) {
    const auto& titans = p["state"]["Titan"]["titans"];
    if (p.value("time", 0.0) > at + 1e-6) break;
    if (!titans.empty()) state = titans[0].value("state", "");
  }
  return state;
}

TEST(TitanWindow, ATitanMidWalkWithItsMarkerAndTheKillCutsceneFramingTheStrike) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  scenario::TitansRun replay;
  const scenario::RunResult headless = replay.Run(std::string("--headless --seconds 14 ") + kRun);
  ASSERT_EQ(headless.status, 0) << headless.output;
  // Well into its walk, once the player has got round behind it.
  const double walkStart = FirstTimeIn(headless, "Walk");
  ASSERT_GE(walkStart, 0) << headless.output;
  const double walkAt = walkStart + 4.5;
  ASSERT_EQ(StateAt(headless, walkAt), "Walk") << "the walk lasts past the capture";
  const double killAt = FirstTimeIn(headless, "GettingHit");
  ASSERT_GT(killAt, walkAt) << headless.output;

  // Both captures at once: each is a whole run up to its moment.
  scenario::TitansRun walking, killing;
  scenario::RunResult walkRun, killRun;
  const auto capture = [](const scenario::TitansRun& run, double at, scenario::RunResult& out) {
    out = run.Run(std::string(kRun) + " --screenshot '" + (run.dir() / "shot.png").string() + "' --at " +
                  std::to_string(at) + " --seconds " + std::to_string(at + 0.2));
  };
  std::thread walkThread(capture, std::cref(walking), walkAt, std::ref(walkRun));
  capture(killing, killAt + 0.5, killRun);
  walkThread.join();
  ASSERT_EQ(walkRun.status, 0) << walkRun.output;
  ASSERT_EQ(killRun.status, 0) << killRun.output;
  // The window plays the very run the headless replay did.
  EXPECT_EQ(StateAt(walkRun, walkAt), "Walk");
  EXPECT_NEAR(FirstTimeIn(killRun, "GettingHit"), killAt, 0.01);

  const Frame walk(walking.dir() / "shot.png"), kill(killing.dir() / "shot.png");
  ASSERT_TRUE(walk.loaded());
  ASSERT_TRUE(kill.loaded());
  const nlohmann::json palette = captured::DrawnPalette(walkRun);
  ASSERT_TRUE(palette.is_object()) << walkRun.output;
  const Rgb horizon = Hex(palette["skyColor"]), top = Hex(palette.value("skyTopColor", palette["skyColor"]));

  // Mid-walk: the marker and the weak spot glow at the back of its neck, above
  // the middle of the screen, and its body fills the span below them.
  const Glowing neck = GlowIn(walk);
  EXPECT_GE(neck.samples, 15) << "the strike marker and the weak spot in sight";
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
